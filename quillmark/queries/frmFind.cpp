/*
 * Runs the invoice detail query dialog. Ticked check boxes enable their inputs, criteria() turns
 * the ticked ones into InvoiceCriteria, and onFind counts and sums the matches before showing the
 * first page. The window keeps only the InvoiceQuery, the match count and the key of the last row
 * shown. Scrolling near the bottom reads the next page after that key. Both exports reuse the kept
 * query, run with the window busy and a progress bar, and turn database errors into ExportFailure
 * messages.
 */
#include "quillmark/queries/frmFind.h"

#include "ui_frmFind.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "platform/services/Clock.h"
#include "platform/services/DocumentService.h"
#include "platform/services/FileChoice.h"
#include "platform/services/MessageService.h"
#include "platform/widgets/FlexGrid.h"
#include "quillmark/common/MGLOBALFUNCTION.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/queries/ExportSupport.h"
#include "quillmark/queries/FindExports.h"
#include "quillmark/queries/QueryFields.h"
#include "quillmark/queries/cComboHelper.h"

#include <QFileInfo>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <cmath>

namespace quillmark {
namespace {

constexpr int kColumns = 10;
const QStringList kHeaders{QStringLiteral("序号"), QStringLiteral("开票日期"), QStringLiteral("发票代码"),
                           QStringLiteral("发票号码"), QStringLiteral("客户名称"), QStringLiteral("发票状态"),
                           QStringLiteral("发票金额"), QStringLiteral("开票人"), QStringLiteral("税额"),
                           QStringLiteral("税率")};
// Column widths in twips: as loaded or cleared, and after a query.
constexpr int kLoadWidths[kColumns] = {600, 900, 1200, 900, 2500, 900, 1200, 1000, 1000, 600};
// Differs from the load widths only in the amount and tax columns, 6 and 8.
constexpr int kQueryWidths[kColumns] = {600, 900, 1200, 900, 2500, 900, 1100, 1000, 900, 600};
// The workbook holds the header and at most 65,534 records.
constexpr qint64 kMaxSheetRecords = 65534;

const QString kFailed = QStringLiteral("失败");

} // namespace

frmFind::frmFind(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmFind>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // chkItem_0 to chkItem_3 switch the dates, rate, number range and state inputs, as
    // criterionSwitched maps them.
    for (int index = 0; index < 4; ++index)
        connect(chkItem(index), &QCheckBox::toggled, this, [this, index](bool ticked) { criterionSwitched(index, ticked); });
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit* box : {ui->Text1, ui->Text2}) {
        box->setValidator(digits);
        // On leaving a number box, its digits are replaced by PadLeftZeros of them with width 8.
        connect(box, &QLineEdit::editingFinished, this, [box] { box->setText(PadLeftZeros(box->text(), 8)); });
    }
    connect(ui->CmdFind, &QPushButton::clicked, this, &frmFind::onFind);
    connect(ui->Cmdqk, &QPushButton::clicked, this, &frmFind::onClear);
    connect(ui->CmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->CmdSaveToExcel, &QPushButton::clicked, this, &frmFind::onSaveToExcel);
    connect(ui->CmdSaveToFD, &QPushButton::clicked, this, &frmFind::onSaveToFD);
    // Scrolling the grid near its bottom reads the next page of the kept result.
    connect(ui->MSFlexGrid1->table()->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmFind::onScrolled);
    load();
}

frmFind::~frmFind() = default;

QCheckBox* frmFind::chkItem(int index) const
{
    return findChild<QCheckBox*>(QStringLiteral("chkItem_%1").arg(index));
}

void frmFind::load()
{
    ui->ProgressBar1->hide();
    m_comboHelper = new cComboHelper(this); // attached to no combo box
    ui->CmdSaveToExcel->setEnabled(false);
    ui->CmdSaveToFD->setEnabled(false);
    // Unchecking a box that is already unchecked emits no toggled, so the inputs are disabled
    // explicitly below rather than through criterionSwitched.
    for (int index = 0; index < 4; ++index)
        chkItem(index)->setChecked(false);
    ui->Combo4->addItems({QStringLiteral("正常"), QStringLiteral("废票"), QStringLiteral("退票")});
    for (QWidget* input : std::initializer_list<QWidget*>{ui->Combo3, ui->Combo4, ui->Text1, ui->Text2, ui->DTPicker1,
                                                           ui->DTPicker2, ui->Label1, ui->Label2})
        input->setEnabled(false);
    const QDateTime now = services::Clock::now();
    ui->DTPicker1->setDateTime(now);
    ui->DTPicker2->setDateTime(now);
    resetGrid(false);
    // Index 0 when the list has items, otherwise no current item.
    ui->Combo3->setCurrentIndex(ui->Combo3->count() > 0 ? 0 : -1);
    ui->Combo4->setCurrentIndex(ui->Combo4->count() > 0 ? 0 : -1);
}

void frmFind::criterionSwitched(int index, bool ticked)
{
    switch (index) {
    case 0:
        ui->DTPicker1->setEnabled(ticked);
        ui->DTPicker2->setEnabled(ticked);
        ui->Label2->setEnabled(ticked);
        break;
    case 1: ui->Combo3->setEnabled(ticked); break;
    case 2:
        ui->Text1->setEnabled(ticked);
        ui->Text2->setEnabled(ticked);
        ui->Label1->setEnabled(ticked);
        break;
    // Any index other than 0 to 2 switches the state combo.
    default: ui->Combo4->setEnabled(ticked); break;
    }
}

void frmFind::resetGrid(bool afterQuery)
{
    FlexGrid* grid = ui->MSFlexGrid1;
    // One row leaves just the header, so the data rows of a previous result are dropped.
    grid->setRows(1);
    grid->setCols(kColumns);
    grid->setFixedRows(1);
    // Alignments are set only for a query result; a reset for load or clear leaves them as they
    // were.
    if (afterQuery) {
        grid->setColAlignment(4, FlexGrid::AlignCenterCenter);
        grid->setColAlignment(6, FlexGrid::AlignRightTop);
        grid->setColAlignment(8, FlexGrid::AlignRightTop);
    }
    for (int col = 0; col < kColumns; ++col) {
        grid->setTextMatrix(0, col, kHeaders[col]);
        grid->setColWidth(col, afterQuery ? kQueryWidths[col] : kLoadWidths[col]);
    }
    m_rowsShown = 0;
    // With no key, the next readNextPage starts from the first matching row.
    m_nextPageAfter.reset();
}

std::optional<InvoiceCriteria> frmFind::criteria()
{
    InvoiceCriteria criteria;
    if (chkItem(0)->isChecked()) {
        QDate first = ui->DTPicker1->date();
        QDate last = ui->DTPicker2->date();
        // Reversed dates are swapped, and the range covers whole days. Picking 5 March then 1
        // March gives 1 March 00:00:00 to 5 March 23:59:59.
        if (first > last)
            std::swap(first, last);
        criteria.issued = {QDateTime(first, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59))};
    }
    if (chkItem(1)->isChecked())
        criteria.rate = ui->Combo3->currentText().trimmed();
    if (chkItem(2)->isChecked()) {
        // One filled number box is copied into the other, so a single number becomes a range of
        // one; the boxes themselves are changed.
        if (ui->Text1->text().isEmpty() && !ui->Text2->text().isEmpty())
            ui->Text1->setText(ui->Text2->text());
        if (ui->Text2->text().isEmpty() && !ui->Text1->text().isEmpty())
            ui->Text2->setText(ui->Text1->text());
        if (ui->Text1->text().isEmpty()) {
            services::showMessage(this, QStringLiteral("请输入发票号码！"), kHint,
                                  services::MessageIcon::Information);
            ui->Text1->setFocus();
            return std::nullopt;
        }
        criteria.numbers = {ui->Text1->text(), ui->Text2->text()};
    }
    if (chkItem(3)->isChecked())
        criteria.state = ui->Combo4->currentText().trimmed();
    return criteria;
}

void frmFind::onFind()
{
    // The grid is cleared even when the criteria are refused, while m_result is left as it was.
    resetGrid(true);
    const std::optional<InvoiceCriteria> wanted = criteria();
    if (!wanted)
        return; // the previous result stays for the exports
    const InvoiceQuery query(*wanted);
    try {
        // Count and sums come first; rows are read only when there is at least one match.
        const InvoiceTotals totals = query.totals(openSharedConnection());
        if (totals.count > 0) {
            showResult(query, totals);
            return;
        }
        dropResult();
        services::showMessage(this, QStringLiteral("指定条件的发票信息没有找到！"), QStringLiteral("查询"),
                              services::MessageIcon::Warning);
    } catch (const database::Error&) {
        // showResult may have set m_result and filled rows before the error, so both are undone.
        resetGrid(true);
        dropResult();
        services::showMessage(this, QStringLiteral("读取数据库失败！"), QStringLiteral("错误"),
                              services::MessageIcon::Warning);
    }
}

void frmFind::showResult(const InvoiceQuery& query, const InvoiceTotals& totals)
{
    // m_result is set before the first page so that readNextPage has a query to read.
    m_result = query;
    m_resultCount = totals.count;
    readNextPage();
    ui->Txtzzs->setText(QString::number(totals.count));
    // When the sums are out of range the total boxes are blanked, but the count still shows and
    // the exports stay enabled.
    const bool inRange = totals.sumsInRange();
    ui->Txtyye->setText(inRange ? totalText(totals.amount) : QString());
    ui->Txtse->setText(inRange ? totalText(totals.tax) : QString());
    ui->CmdSaveToExcel->setEnabled(true);
    ui->CmdSaveToFD->setEnabled(true);
    if (!inRange)
        services::showMessage(this, QStringLiteral("发票金额或税额的合计超出可计算的范围，不能显示合计！"), kHint,
                              services::MessageIcon::Warning);
}

void frmFind::dropResult()
{
    m_result.reset();
    m_resultCount = 0;
    ui->CmdSaveToExcel->setEnabled(false);
    ui->CmdSaveToFD->setEnabled(false);
}

void frmFind::readNextPage()
{
    // Stops once every counted row is shown, so scrolling at the bottom of a complete grid reads
    // nothing.
    if (!m_result || m_rowsShown >= m_resultCount)
        return;
    database::Recordset page;
    // Keyset paging: the page holds up to kPageRows rows after m_nextPageAfter, or from the first
    // row when it is empty.
    m_result->readPage(openSharedConnection(), page, m_nextPageAfter, kPageRows);
    if (page.recordCount() == 0)
        return;
    FlexGrid* grid = ui->MSFlexGrid1;
    // Growing the grid moves the scroll bar. Blocking its signals keeps valueChanged from calling
    // onScrolled, and so this method, while the page is being written.
    const QSignalBlocker quiet(grid->table()->verticalScrollBar());
    // New rows go below those already present; row 0 is the header.
    int row = grid->rows();
    grid->setRows(row + page.recordCount());
    for (page.moveFirst(); !page.eof(); page.moveNext(), ++row) {
        const QString cells[kColumns] = {QString::number(++m_rowsShown),
                                         gridDate(page.value(QStringLiteral("DateIssue"))),
                                         page.text(QStringLiteral("InvoiceCode")),
                                         page.text(QStringLiteral("InvoiceNo")),
                                         page.text(QStringLiteral("Payer")),
                                         page.text(QStringLiteral("InvoiceState")),
                                         numberText(page.value(QStringLiteral("AmountCharged")), 2),
                                         page.text(QStringLiteral("Issudby")),
                                         numberText(page.value(QStringLiteral("SE")), 2),
                                         page.text(QStringLiteral("sl"))};
        for (int col = 0; col < kColumns; ++col)
            grid->setTextMatrix(row, col, cells[col]);
        // After the loop this holds the key of the page's last row, where the next page begins.
        m_nextPageAfter = InvoiceQuery::keyOf(page);
    }
}

void frmFind::onScrolled(int value)
{
    const QScrollBar* bar = ui->MSFlexGrid1->table()->verticalScrollBar();
    // Reads only within one page step of the end: with maximum 500 and page step 20, from value
    // 480 on.
    if (value < bar->maximum() - bar->pageStep())
        return;
    try {
        readNextPage();
    } catch (const database::Error&) {
        services::showMessage(this, QStringLiteral("读取数据库失败！"), QStringLiteral("错误"),
                              services::MessageIcon::Warning);
    }
}

void frmFind::onClear()
{
    ui->ProgressBar1->hide();
    dropResult();
    // Unticking fires toggled for the boxes that were ticked, which disables their inputs.
    for (int index = 0; index < 4; ++index)
        chkItem(index)->setChecked(false);
    const QDateTime now = services::Clock::now();
    ui->DTPicker1->setDateTime(now);
    ui->DTPicker2->setDateTime(now);
    ui->Combo3->setCurrentIndex(ui->Combo3->count() > 0 ? 0 : -1);
    ui->Combo4->setCurrentIndex(ui->Combo4->count() > 0 ? 0 : -1);
    for (QLineEdit* box : {ui->Text1, ui->Text2, ui->Txtzzs, ui->Txtyye, ui->Txtse})
        box->clear();
    resetGrid(false);
}

bool frmFind::resultIsExportable()
{
    if (m_result && m_resultCount > 0)
        return true;
    services::showMessage(this, QStringLiteral("数据库中发票张数为空，无法完成导出！"), kFailed,
                          services::MessageIcon::Warning);
    return false;
}

void frmFind::setBusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    // Ending busy enables every listed button, CmdPrint included, whatever state it had before.
    for (QPushButton* button : {ui->CmdFind, ui->Cmdqk, ui->CmdSaveToExcel, ui->CmdSaveToFD, ui->CmdExit, ui->CmdPrint})
        button->setEnabled(!busy);
    if (busy) {
        ui->ProgressBar1->setRange(0, 100);
        ui->ProgressBar1->setValue(0);
        ui->ProgressBar1->show();
    } else {
        ui->ProgressBar1->hide();
    }
}

void frmFind::showProgress(qint64 record, qint64 total)
{
    // A rounded percentage: record 1 of 3 gives 33. The bar is set only when the value changes.
    const int percent = int(std::lround(double(record) * 100.0 / double(total)));
    if (percent != ui->ProgressBar1->value())
        ui->ProgressBar1->setValue(percent);
}

std::optional<ExportFailure> frmFind::runExport(const std::function<void(const RecordProgress&)>& write)
{
    setBusy(true);
    std::optional<ExportFailure> failure;
    try {
        const DisabledWhileRunning disabled(this);
        LoopYield pacer;
        // The writer reports each record, and each report moves the bar and calls the pacer's
        // maybeYield.
        write([&](qint64 record, qint64 total) {
            showProgress(record, total);
            pacer.maybeYield();
        });
    } catch (const ExportFailure& error) {
        failure = error;
    } catch (const database::Error& error) {
        // Database errors take the kSqliteError code with the error's text, so both kinds of
        // failure reach one message.
        failure = ExportFailure{kSqliteError, error.text()};
    }
    // Reached after success or either caught failure, so those outcomes never leave the window
    // busy.
    setBusy(false);
    return failure;
}

void frmFind::showExportFailure(const ExportFailure& failure)
{
    services::showMessage(this, exportFailedMessage(failure), kFailed, services::MessageIcon::Warning);
}

void frmFind::onSaveToExcel()
{
    if (!resultIsExportable())
        return;
    // The size limit is checked before the file dialog, so no name is asked for an export that
    // cannot run.
    if (m_resultCount > kMaxSheetRecords) {
        services::showMessage(this, QStringLiteral("查询结果数量过大，不能一次导出"), kHint,
                              services::MessageIcon::Information);
        return;
    }
    QString path = services::chooseFileToSave(this, QStringLiteral("请选择要导出文件的目录和文件名"), QString(),
                                              QStringLiteral("Excel文件(*.xlsx)"))
                       .path;
    if (path.isEmpty())
        return;
    // A name with no suffix gets .xlsx: "report" becomes "report.xlsx", while "report.old" is kept
    // as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");

    const std::optional<ExportFailure> failure = runExport([&](const RecordProgress& progress) {
        // The kept query is read again from the database; the rows in the grid are not used.
        writeFindWorkbook(openSharedConnection(), *m_result, m_resultCount, path, progress);
    });
    // Buttons after the export: the export buttons belong to the result, which is still there.
    if (failure) {
        showExportFailure(*failure);
        return;
    }
    if (services::showMessage(this, QStringLiteral("导出成功。现在是否查看？"), QStringLiteral("询问"),
                              services::MessageIcon::Question, services::MessageButtons::YesNo)
        == services::MessageAnswer::Yes)
        services::openDocument(path);
}

void frmFind::onSaveToFD()
{
    if (!resultIsExportable())
        return;
    // BrowseExportDir leaves the chosen folder in ExportDir; an empty one ends the export here.
    BrowseExportDir(this, QStringLiteral("请选择路径："));
    if (ExportDir.isEmpty())
        return;
    // The folder is copied before the export, so the lambda writes to the folder as it stands at
    // this point.
    ExportDir = exportFolder();
    const QString folder = ExportDir;
    // The branch file's name is derived from the current time.
    const QString fileName = branchFileName(services::Clock::now());
    const std::optional<ExportFailure> failure = runExport([&](const RecordProgress& progress) {
        writeBranchFile(openSharedConnection(), *m_result, m_resultCount, folder, fileName, progress);
    });
    if (failure) {
        showExportFailure(*failure);
        return;
    }
    // Only the file name is shown, since the folder is the one just chosen.
    services::showMessage(this, QStringLiteral("分店文件导出成功！\r\n文件名称为：") + fileName, kHint,
                          services::MessageIcon::Information);
}

} // namespace quillmark
