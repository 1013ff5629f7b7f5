#include "quillmark/printing/frmInfo.h"

#include "ui_frmInfo.h"

#include "quillmark/common/ProgramImages.h"

#include <QTimer>

namespace quillmark {
namespace {
constexpr int kLastTick = 150;
constexpr int kTickMs = 20;
} // namespace

frmInfo::frmInfo(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , ui(std::make_unique<Ui::frmInfo>())
    , Timer1(new QTimer(this))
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

    Timer1->setObjectName(QStringLiteral("Timer1"));
    ui->ProgressBar1->setRange(0, kLastTick);
    ui->ProgressBar1->setValue(0);
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, &frmInfo::tick);
    Timer1->start();
}

frmInfo::~frmInfo() = default;

void frmInfo::stopTimer() { Timer1->stop(); }

void frmInfo::tick()
{
    if (m_ticks > kLastTick) {
        Timer1->stop();
        close();
        return;
    }
    ui->ProgressBar1->setValue(m_ticks);
    ++m_ticks;
}

} // namespace quillmark
