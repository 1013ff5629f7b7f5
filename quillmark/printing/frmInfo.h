#pragma once
// The sending-print-command window.
// The small borderless window "正在发送打印命令": a bar that fills on a 20 ms timer in about three
// seconds, after which the window closes itself. Shown centred and topmost, not modal.
#include "quillmark/common/TickTimer.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmInfo;
}

namespace quillmark {

class frmInfo : public QWidget
{
    Q_OBJECT

public:
    explicit frmInfo(QWidget* parent = nullptr);
    ~frmInfo() override;

    // Stops Timer1; no tick runs afterwards.
    void stopTimer();
    int tickCount() const { return m_timer.count(); }
    // One tick of Timer1 (public so a test can drive the window without waiting).
    void tick() { m_timer.tick(); }

private:
    TickTimer::Next showTick(int ticks);

    std::unique_ptr<Ui::frmInfo> ui;
    TickTimer m_timer;
};

} // namespace quillmark
