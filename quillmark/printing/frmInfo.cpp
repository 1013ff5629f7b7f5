/*
 * Drives the print-command progress window. Each timer tick sets the bar to the tick count, and
 * the first tick past kLastTick closes the window and stops the count.
 */
#include "quillmark/printing/frmInfo.h"

#include "ui_frmInfo.h"

#include "quillmark/common/ProgramImages.h"

namespace quillmark {
namespace {
// 150 ticks of 20 ms fill the bar in about three seconds.
constexpr int kLastTick = 150;
constexpr int kTickMs = 20;
} // namespace

frmInfo::frmInfo(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::frmInfo>())
    , m_timer(this, kTickMs, [this](int ticks) { return showTick(ticks); })
{
    loadProgramImages();
    ui->setupUi(this);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(colours);
    // The .ui format keeps whole point sizes only.
    QFont messageFont = ui->Label1->font();
    messageFont.setPointSizeF(9.75);
    ui->Label1->setFont(messageFont);

    // The bar's maximum equals kLastTick, so one tick is one step of the bar.
    ui->ProgressBar1->setRange(0, kLastTick);
    ui->ProgressBar1->setValue(0);
}

frmInfo::~frmInfo() = default;

void frmInfo::stopTimer() { m_timer.stop(); }

TickTimer::Next frmInfo::showTick(int ticks)
{
    // Tick 150 still only fills the bar; the window closes on tick 151.
    if (ticks > kLastTick) {
        close();
        return TickTimer::Next::Stop;
    }
    ui->ProgressBar1->setValue(ticks);
    return TickTimer::Next::Count;
}

} // namespace quillmark
