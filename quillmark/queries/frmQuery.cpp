/*
 * Drives one kind of tax export for a date range, to an XML declaration file or a workbook. Each
 * export first runs prepare, which checks the dates, asks for the folder, reads the taxpayer from
 * the settings file and counts the rows with the controls disabled. Then target forms the file
 * name and refuses unusable or read-only targets. The write follows, showing the record number in
 * the first status panel. closingSteps clears the panels and enables the controls again; prepare
 * calls it itself on the failures it reports after disabling them.
 */
#include "quillmark/queries/frmQuery.h"

#include "ui_frmQuery.h"

#include "platform/database/DatabaseError.h"
#include "platform/services/Clock.h"
#include "platform/services/DocumentService.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/queries/ExportSupport.h"

#include <QLabel>
#include <cerrno>

namespace quillmark {
namespace {

constexpr qint64 kMaxSheetRecords = 65534;

} // namespace

frmQuery::frmQuery(TaxExportKind kind, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmQuery>())
    , m_kind(kind)
{
    ui->setupUi(this);
    // Object name, title and frame caption all come from the texts for this kind.
    const TaxExportTexts& texts = taxExportTexts(kind);
    setObjectName(texts.objectName);
    setWindowTitle(texts.caption);
    ui->Frame1->setTitle(texts.frameCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    for (int panel = 0; panel < 2; ++panel) {
        m_panels[panel] = new QLabel(ui->StatusBar1);
        m_panels[panel]->setObjectName(QStringLiteral("Panel%1").arg(panel + 1));
        // Plain text, so status messages are never read as rich text.
        m_panels[panel]->setTextFormat(Qt::PlainText);
        // The first panel takes three parts of the width and the second takes one.
        ui->StatusBar1->addWidget(m_panels[panel], panel == 0 ? 3 : 1);
    }
    const QDate today = services::Clock::now().date();
    // The dates start as the 30 days up to today.
    ui->DTPicker1_0->setDate(today.addDays(-30));
    ui->DTPicker1_1->setDate(today);
    connect(ui->Command1, &QPushButton::clicked, this, &frmQuery::ExportXml);
    connect(ui->CmdSaveToExcel, &QPushButton::clicked, this, &frmQuery::onSaveToExcel);
    connect(ui->Command3, &QPushButton::clicked, this, &QDialog::reject);
}

frmQuery::~frmQuery() = default;

void frmQuery::setExporting(bool exporting)
{
    for (QWidget* control : std::initializer_list<QWidget*>{ui->DTPicker1_0, ui->DTPicker1_1, ui->Command1,
                                                             ui->CmdSaveToExcel, ui->Command3})
        control->setEnabled(!exporting);
    if (exporting)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void frmQuery::closingSteps()
{
    m_panels[0]->clear();
    m_panels[1]->clear();
    setExporting(false);
}

void frmQuery::showRecord(qint64 record)
{
    m_panels[0]->setText(QStringLiteral("正在生成第%1条...").arg(record));
}

std::optional<TaxExport> frmQuery::prepare(Format format)
{
    const QDate today = services::Clock::now().date();
    const QDate first = ui->DTPicker1_0->date();
    const QDate last = ui->DTPicker1_1->date();
    // Neither date may lie after today; this is checked before the order of the two.
    if (first > today || last > today) {
        services::showMessage(this, QStringLiteral("起止日期不能大于当前日期！"), QStringLiteral("警告"),
                              services::MessageIcon::Warning);
        return std::nullopt;
    }
    if (first > last) {
        services::showMessage(this, QStringLiteral("起始日期不能大于截止日期！"), kHint, services::MessageIcon::Information);
        ui->DTPicker1_0->setFocus();
        return std::nullopt;
    }
    BrowseExportDir(this, QStringLiteral("请选择路径："));
    if (ExportDir.isEmpty()) {
        // Only the cursor is reset here, because the controls have not been disabled yet.
        unsetCursor();
        return std::nullopt;
    }
    ExportDir = exportFolder();

    const TaxExportTexts& texts = taxExportTexts(m_kind);
    m_panels[0]->setText(texts.querying);
    // The controls are disabled before the count query. From here each early return calls
    // closingSteps, because the callers return without it.
    setExporting(true);
    // The taxpayer identity is the one the taxpayer window keeps.
    TaxpayerId = ReadIni(QStringLiteral("COMPAYINFO"), QStringLiteral("SH"), QString());
    TaxpayerName = ReadIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), QString());
    TaxExport exporting(m_kind, {first, last}, TaxpayerId, TaxpayerName);
    // A database error here leaves prepare by exception; the caller's catch and its closingSteps
    // then undo the disabled state.
    const qint64 count = exporting.count(openSharedConnection());
    if (count < 1) {
        services::showMessage(this, format == Format::Xml ? texts.noRowsXml : texts.noRowsExcel, kHint,
                              services::MessageIcon::None);
        closingSteps();
        return std::nullopt;
    }
    // Only the workbook has a row limit; XML exports any count.
    if (format == Format::Excel && count > kMaxSheetRecords) {
        services::showMessage(this, QStringLiteral("查询结果数量过大，不能一次导出"), kHint,
                              services::MessageIcon::Information);
        closingSteps();
        return std::nullopt;
    }
    m_panels[0]->setText(format == Format::Xml ? QStringLiteral("正在生成XML文件，请稍候...")
                                               : QStringLiteral("正在生成EXCEL文件，请稍候..."));
    return exporting;
}

files::FolderAndName frmQuery::target(const TaxExport& exporting, Format format) const
{
    // The trimmed taxpayer number and the subfolder both become part of the path, so each must
    // pass isPlainNamePart first.
    if (!isPlainNamePart(TaxpayerId.trimmed()) || !isPlainNamePart(ExportSubDir))
        throw ExportFailure{EINVAL, QStringLiteral("纳税人识别号或子目录不能用于文件名：") + TaxpayerId.trimmed()};
    // The folder as the operator chose it; a missing one fails the write, none is made.
    const QString folder = ExportDir + ExportSubDir;
    // The extension is .xml or .XLS, and the rest of the name comes from the export.
    const QString name = exporting.fileName(format == Format::Xml ? QStringLiteral(".xml") : QStringLiteral(".XLS"));
    const QString path = files::joinedPath(folder, name);
    // A file that refusesReplacing rejects is reported with EACCES before anything is written.
    if (refusesReplacing(path))
        throw ExportFailure{EACCES, QStringLiteral("文件只读，不能替换：") + path};
    return {folder, name};
}

void frmQuery::ExportXml()
{
    std::optional<ExportFailure> failure;
    try {
        const std::optional<TaxExport> exporting = prepare(Format::Xml);
        if (!exporting)
            return;
        const files::FolderAndName place = target(*exporting, Format::Xml);
        files::SafeWrite file(place.folder, place.name);
        // The safe write gives its reason as text; the message's code is then the generic EIO.
        const auto failWrite = [&] {
            throw ExportFailure{EIO, files::joinedPath(place.folder, place.name) + QStringLiteral("：") + file.errorString()};
        };
        // A file that failed to open and a failed commit both end in the same EIO failure.
        if (!file.isOpen())
            failWrite();
        {
            const DisabledWhileRunning disabled(this);
            LoopYield pacer;
            exporting->writeXml(openSharedConnection(), *file.device(), [&](qint64 record) {
                // The first record is always shown, and later ones only when the pacer is due;
                // each shown record also calls yieldNow.
                if (record == 1 || pacer.isDue()) {
                    showRecord(record);
                    pacer.yieldNow();
                }
            });
        }
        // commit decides success, and a false result becomes the EIO failure.
        if (!file.commit())
            failWrite();
        services::showMessage(this, QStringLiteral("XML申报文件生成成功！\r\n文件存放路径为：") + place.folder, kHint,
                              services::MessageIcon::Information);
    } catch (const ExportFailure& error) {
        failure = error;
    } catch (const database::Error& error) {
        failure = ExportFailure{kSqliteError, error.text()};
    }
    // Shows the numeric code and the description, unlike the workbook export, which uses
    // exportFailedMessage.
    if (failure)
        services::showMessage(this,
                              QStringLiteral("生成XML申报文件过程中出现异常！\r\n错误代码:%1\r\n错误注释:%2")
                                  .arg(failure->code)
                                  .arg(failure->description),
                              kHint, services::MessageIcon::Information);
    // Not reached when prepare returns nothing; in that case prepare has undone its own changes.
    closingSteps();
}

void frmQuery::onSaveToExcel()
{
    // Declared outside the try so that the written file can be opened after the success message.
    QString path;
    std::optional<ExportFailure> failure;
    try {
        const std::optional<TaxExport> exporting = prepare(Format::Excel);
        if (!exporting)
            return;
        const files::FolderAndName place = target(*exporting, Format::Excel);
        path = files::joinedPath(place.folder, place.name);
        const DisabledWhileRunning disabled(this);
        LoopYield pacer;
        exporting->writeWorkbook(openSharedConnection(), path, [&](qint64 record) {
            if (record == 1 || pacer.isDue()) {
                showRecord(record);
                pacer.yieldNow();
            }
        });
    } catch (const ExportFailure& error) {
        failure = error;
    } catch (const database::Error& error) {
        failure = ExportFailure{kSqliteError, error.text()};
    }
    // The window is restored before any message, whether the export succeeded or failed.
    closingSteps();
    if (failure) {
        services::showMessage(this, exportFailedMessage(*failure), QStringLiteral("失败"), services::MessageIcon::Warning);
        return;
    }
    if (services::showMessage(this, QStringLiteral("导出成功。现在是否查看？"), QStringLiteral("询问"),
                              services::MessageIcon::Question, services::MessageButtons::YesNo)
        == services::MessageAnswer::Yes)
        services::openDocument(path);
}

} // namespace quillmark
