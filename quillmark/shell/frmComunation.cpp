/*
 * The communicating window is driven by a TickTimer that calls showTick each tick. Each tick sets
 * the bar from the tick count and advances a six-frame animation. Once the count passes 220, the
 * bar returns to its minimum and the timer is told to start again. Hiding the window by code fills
 * the bar and stops the timer.
 */
#include "quillmark/shell/frmComunation.h"

#include "ui_frmComunation.h"

#include "quillmark/common/ProgramImages.h"

#include <QHideEvent>

#include <algorithm>

namespace quillmark {
namespace {
constexpr int kTickMs = 130;
constexpr int kLastTick = 220;
} // namespace

frmComunation::frmComunation(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmComunation>())
    , m_timer(this, kTickMs, [this](int ticks) { return showTick(ticks); })
{
    loadProgramImages();
    ui->setupUi(this);
    m_frames = {ui->pctCom1, ui->pctCom2, ui->pctCom3, ui->pctCom4, ui->pctCom5, ui->pctCom6};
    // The range matches barValueFor(220) = 110, so the last counted tick fills the bar.
    ui->prgComm->setRange(0, 110);
    for (QLabel* frame : m_frames)
        frame->setVisible(frame == ui->pctCom1);
}

frmComunation::~frmComunation() = default;

int frmComunation::barValueFor(int ticks)
{
    const int half = ticks / 2;
    // Odd counts round half up only when the floor is odd, which lands on the even neighbour. For
    // example, 5 gives 2, 3 gives 2 and 7 gives 4.
    return (ticks % 2 != 0 && half % 2 != 0) ? half + 1 : half;
}

TickTimer::Next frmComunation::showTick(int ticks)
{
    const bool startAgain = ticks > kLastTick;
    ui->prgComm->setValue(startAgain ? ui->prgComm->minimum() : barValueFor(ticks));
    showNextFrame();
    return startAgain ? TickTimer::Next::StartAgain : TickTimer::Next::Count;
}

void frmComunation::showNextFrame()
{
    // Finds the first visible frame. When it is the last one, or none is visible, the first frame
    // shows next.
    const auto shown = std::find_if(m_frames.begin(), m_frames.end(), [](QLabel* frame) { return !frame->isHidden(); });
    const auto next = (shown == m_frames.end() || shown + 1 == m_frames.end()) ? m_frames.begin() : shown + 1;
    if (shown != m_frames.end())
        (*shown)->hide();
    (*next)->show();
}

void frmComunation::hideEvent(QHideEvent* event)
{
    // Closing (by the code that showed the window, or Esc) fills the bar and stops the timer.
    if (!event->spontaneous()) {
        ui->prgComm->setValue(ui->prgComm->maximum());
        m_timer.stop();
    }
    QDialog::hideEvent(event);
}

} // namespace quillmark
