#pragma once
// The communicating window "通信中": an animation of six frames and a bar that climbs from 0 to 110
// in 221 ticks of 130 ms and starts again. It has no button; the code that shows it closes it.
#include "quillmark/common/TickTimer.h"

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
namespace Ui {
class frmComunation;
}

namespace quillmark {

class frmComunation : public QDialog
{
    Q_OBJECT

public:
    explicit frmComunation(QWidget* parent = nullptr);
    ~frmComunation() override;

    // One tick of Timer1 (public so a caller or test can drive the window without waiting). A caller
    // busy with the communication ticks from its own loop, whose pauses (LoopYield) repaint the window.
    void tick() { m_timer.tick(); }
    int tickCount() const { return m_timer.count(); }
    // The bar's value for a tick count: half of it, halves to the even neighbour.
    static int barValueFor(int ticks);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TickTimer::Next showTick(int ticks);
    void showNextFrame();

    std::unique_ptr<Ui::frmComunation> ui;
    std::array<QLabel*, 6> m_frames{};
    TickTimer m_timer;
};

} // namespace quillmark
