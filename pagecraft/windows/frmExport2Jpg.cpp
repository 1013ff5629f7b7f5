/*
 * Runs the image export dialog. The constructor fills the page-range rows from the report's page
 * and cut-page counts. The export button checks the scale, then exportRange walks every page and
 * cut page of the range and writes each part through Report::Export2Jpg into a folder it has
 * already checked. exportRange shows its own message for each ordinary outcome; it returns false
 * only when a box holds no number, and exportImages turns that into one general warning. During
 * the loop the progress bar counts pages, and the event loop runs now and then without user input.
 */
#include "pagecraft/windows/frmExport2Jpg.h"

#include "pagecraft/Report.h"
#include "pagecraft/clsText.h"
#include "pagecraft/windows/ModBrowseFolder.h"
#include "pagecraft/windows/ModDeclare.h"
#include "pagecraft/windows/PageRangeRows.h"
#include "pagecraft/windows/flatProgressBar.h"
#include "platform/files/FileNames.h"
#include "platform/services/MessageService.h"
#include "ui_frmExport2Jpg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>

namespace pagecraft {
namespace {

// Milliseconds that must pass since the last event-loop pass before the export loop runs another
// one after a part.
constexpr qint64 YieldIntervalMs = 30;

// The folder text as one absolute path, so the folder checked is the folder written to; empty
// when the text names no existing folder. The folder is looked at by its exact bytes.
QString existingFolder(const QString& text)
{
    if (text.isEmpty() || !files::isFolder(text))
        return QString();
    return QFileInfo(text).absoluteFilePath();
}

} // namespace

frmExport2Jpg::frmExport2Jpg(Report* rpt, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmExport2Jpg>()), m_rpt(rpt)
{
    ui->setupUi(this);
    setUpWindowProgress(ui->prg);

    CenterForm(this);
    // The five controls go in this order: first page, first cut page, last page, last cut page,
    // scale. The dialog is passed as parent, and the pointer is kept only as a raw member.
    m_range = new PageRangeRows({ui->cmbPageFrom, ui->cmbCutPageFrom, ui->cmbPageTo, ui->cmbCutPageTo, ui->txtRate},
                                this);
    m_range->fill(m_rpt->pages(), m_rpt->cutpages());

    // When the prefix box gets focus, its whole text is selected so typing replaces it; the filter
    // never consumes the event.
    ui->txtPrefix->installEventFilter(this);
    connect(ui->cmdView, &QPushButton::clicked, this, &frmExport2Jpg::browse);
    connect(ui->cmdExport, &QPushButton::clicked, this, &frmExport2Jpg::exportImages);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::close);
}

frmExport2Jpg::~frmExport2Jpg() = default;

bool frmExport2Jpg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->txtPrefix && event->type() == QEvent::FocusIn)
        SelectAllText(ui->txtPrefix);
    return QDialog::eventFilter(watched, event);
}

void frmExport2Jpg::browse()
{
    const QString path = BrowseForFolder(this, QStringLiteral("请选择要输出图形的文件夹"));
    // An empty path from the folder browser leaves the old text in place; the text is selected in
    // both cases.
    if (!path.isEmpty())
        ui->txtPath->setText(path);
    SelectAllText(ui->txtPath);
}

void frmExport2Jpg::exportImages()
{
    // A click leaves the scale box like any change of focus does.
    m_range->validateRate();
    // False here means a range or scale box held no number; every other outcome has already shown
    // its own message.
    if (!exportRange())
        services::showMessage(this, QStringLiteral("发生不明错误！"), windowTitle(), services::MessageIcon::Warning);
}

bool frmExport2Jpg::exportRange()
{
    const auto range = m_range->range();
    const auto rate = m_range->rate();
    if (!range || !rate)
        return false;
    const QString folder = existingFolder(ui->txtPath->text());
    // A bad folder counts as handled, because the message has been shown, so the caller adds no
    // second warning.
    if (folder.isEmpty()) {
        services::showMessage(this, QStringLiteral("文件夹不合法！"), windowTitle(), services::MessageIcon::Warning);
        SelectAllText(ui->txtPath);
        return true;
    }
    // Reversed pages, or one page whose first cut page lies after its last, write nothing.
    if (range->pageTo < range->pageFrom
        || (range->pageFrom == range->pageTo && range->cutPageFrom > range->cutPageTo))
        return true;

    ui->prg->setValue(0);
    ui->prg->show();
    const int cutpages = m_rpt->cutpages();
    // The scale box is in percent, so 150 becomes 1.5.
    const float sRate = float(*rate) / 100.0f;
    const bool isBmp = ui->chkType->isChecked();
    const QString prefix = ui->txtPrefix->text();
    const int pageCount = range->pageTo - range->pageFrom + 1;
    // A long export keeps the windows painted; input waits until it is done.
    QElapsedTimer sinceYield;
    sinceYield.start();
    for (int page = range->pageFrom; page <= range->pageTo; ++page) {
        for (int cutpage = 1; cutpage <= cutpages; ++cutpage) {
            // The cut-page limits are read anew for every part.
            const auto first = m_range->firstCutPage();
            const auto last = m_range->lastCutPage();
            if (!first || !last)
                return false;
            // Only the first and last pages are trimmed. For pages 2 to 4 with 3 cut pages, first
            // 3 and last 1: page 2 skips cut pages 1 and 2, page 4 skips 2 and 3, and page 3
            // writes all three.
            const bool skipped = (page == range->pageTo && cutpage > *last)
                || (page == range->pageFrom && cutpage < *first);
            if (!skipped
                && !m_rpt->Export2Jpg(folder, ui->pic, page, cutpage, page, cutpage, sRate, isBmp, prefix)) {
                services::showMessage(this, QStringLiteral("输出到图形文件错误！"), windowTitle(),
                                      services::MessageIcon::Warning);
                return true;
            }
            // Progress follows pages, not parts. For pages 3 to 5 (count 3), every part of page 4
            // shows 2/3*100 = 66.67, rounded to 67.
            ui->prg->setValue(int(roundHalfEven(double(page - range->pageFrom + 1) / pageCount * 100)));
            ui->prg->Refresh();
            // The event loop runs at most once per interval, however many parts finish inside it.
            if (sinceYield.hasExpired(YieldIntervalMs)) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                sinceYield.restart();
            }
        }
    }
    ui->prg->hide();
    services::showMessage(this, QStringLiteral("输出图形文件成功！"), windowTitle(),
                          services::MessageIcon::Information);
    return true;
}

} // namespace pagecraft
