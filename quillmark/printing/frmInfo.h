#pragma once
// The small borderless window "正在发送打印命令": a bar that fills on a 20 ms timer in about three
// seconds, after which the window closes itself. Shown centred and topmost, not modal.
#include <QWidget>
#include <memory>

class QTimer;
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
    int tickCount() const { return m_ticks; }
    // One tick of Timer1 (public so a test can drive the window without waiting).
    void tick();

private:

    std::unique_ptr<Ui::frmInfo> ui;
    QTimer* Timer1;
    qint16 m_ticks = 0;
};

} // namespace quillmark
