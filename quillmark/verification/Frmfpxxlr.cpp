/*
 * Runs the verification entry window. The constructor builds the form, adds the status panel
 * Panel1, watches mouse presses on the record list's viewport and runs load, which fills the code
 * lists, reads the taxpayer fields from the ini file and lists the files. Choosing a file
 * (onFileClicked) or creating one (onNewFile) sets CurFileName and SelIndex, enables the inputs
 * and rebuilds the record list and the m_file totals through LoadRecords or InitRecordColumns.
 * onSelectAllToggled and onRecordBoxChanged keep the rows' check boxes and Check1 in step, with
 * SyncFlag marking a change of Check1 made by code. Every database call runs inside guarded, which
 * turns an exception into a report and a false result.
 */
#include "quillmark/verification/Frmfpxxlr.h"

#include "ui_Frmfpxxlr.h"

#include "platform/database/DatabaseError.h"
#include "platform/services/Clock.h"
#include "platform/services/DialogService.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/DatabaseFailure.h"
#include "quillmark/common/MGLOBALFUNCTION.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/ProgramImages.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/BrowseExportDir.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/verification/RecordRow.h"
#include "quillmark/verification/VerificationStore.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace quillmark {
namespace store = verification_store;
using services::MessageAnswer;
using services::MessageButtons;
using services::MessageIcon;

namespace {

// Title of the hints and questions shown by this file's list loading and file deletion.
const QString kOperationHint = QStringLiteral("操作提示");
// The record list's columns: header and width in pixels (twips / 15).
struct RecordColumn
{
    const char* header;
    int width;
};
// Twelve columns in list order. The header count also sets the column count, so each entry here
// adds a column. Column 0 also carries the row's check box and its record ID under Qt::UserRole.
const RecordColumn kRecordColumns[] = {
    {"编号", 67},       {"发票种类", 133}, {"验旧结果", 73}, {"发票代码", 87},
    {"本数", 67},       {"份数", 67},      {"起始号码", 67}, {"终止号码", 67},
    {"开票日期起", 73}, {"开票日期止", 73}, {"开票金额", 133}, {"税额", 133}};

// Both date pickers are reset to this date, and it comes from services::Clock like the new file
// names.
QDate today() { return services::Clock::now().date(); }

// The record ID a row keeps in column 0. An item without that data gives 0.
qint64 rowId(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toLongLong(); }


} // namespace

Frmfpxxlr::Frmfpxxlr(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Frmfpxxlr>())
{
    loadProgramImages();
    ui->setupUi(this);
    // Panel1 is looked up by this object name in load and setStatusText, so the name must stay as
    // set. A stretch of 1 lets it fill the status bar.
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setTextFormat(Qt::PlainText);
    ui->StatusBar1->addWidget(panel, 1);
    ui->ListView1->header()->resizeSection(0, 200);
    // eventFilter sees each press on the rows before the click completes, so onRecordClicked can
    // tell a click on a check box from a click on a row.
    ui->lvwTable->viewport()->installEventFilter(this);
    // The connections exist before load runs, so load's list filling and index resets already
    // reach the slots. onResultChosen ignores index -1.
    wireInputs();
    load();
}

Frmfpxxlr::~Frmfpxxlr() = default;

// Every routine shares this one instance through keptFields, so a value set in one handler is what
// the next handler reads.
FrmfpxxlrFields& Frmfpxxlr::fields() const { return keptFields<FrmfpxxlrFields>(); }

void Frmfpxxlr::wireInputs()
{
    wireFieldRules();

    connect(ui->Comboyjjg, &QComboBox::currentIndexChanged, this, &Frmfpxxlr::onResultChosen);
    connect(ui->cmdnew, &QPushButton::clicked, this, &Frmfpxxlr::onNewFile);
    connect(ui->cmdDel, &QPushButton::clicked, this, &Frmfpxxlr::onDeleteFile);
    connect(ui->ListView1, &QTreeWidget::itemClicked, this, &Frmfpxxlr::onFileClicked);
    // Closing goes through close so that closeEvent can refuse while an export or print runs.
    connect(ui->cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->Check1, &QCheckBox::toggled, this, &Frmfpxxlr::onSelectAllToggled);
    // itemChanged fires for every change to a row, including rows added or rewritten by code.
    // Those places block lvwTable's signals, and onRecordBoxChanged acts on column 0 only.
    connect(ui->lvwTable, &QTreeWidget::itemChanged, this, &Frmfpxxlr::onRecordBoxChanged);
    connect(ui->lvwTable, &QTreeWidget::itemClicked, this, &Frmfpxxlr::onRecordClicked);
    connect(ui->cmdSave, &QPushButton::clicked, this, &Frmfpxxlr::onAdd);
    connect(ui->Commodify, &QPushButton::clicked, this, &Frmfpxxlr::onModify);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &Frmfpxxlr::onDelete);
    connect(ui->Cmddcxml, &QPushButton::clicked, this, &Frmfpxxlr::onExportXml);
    connect(ui->Cmdprint, &QPushButton::clicked, this, &Frmfpxxlr::onPrintSheet);
}

// ---------------------------------------------------------------------------------------------
// Load step and routines

void Frmfpxxlr::load()
{
    // -1 means no file is chosen. File deletion, export and print all refuse while SelIndex is
    // below 1.
    SelIndex = -1;
    findChild<QLabel*>(QStringLiteral("Panel1"))->setText(QStringLiteral("就绪"));
    fillCodeLists();
    ui->Comboyjjg->addItems(VerificationResultList());
    // The result list starts unselected, so onResultChosen leaves the amount boxes as they are.
    ui->Comboyjjg->setCurrentIndex(-1);
    ui->DTPicker1_0->setDate(today());
    ui->DTPicker1_1->setDate(today());
    // Taxpayer name, ID and handler come from the ini file and are empty when a key is absent.
    // onAdd stores them with each record and the export snapshot carries them.
    const QString section = QStringLiteral("COMPAYINFO");
    ui->Txtqyname->setText(ReadIni(section, QStringLiteral("QYNAME"), QString()));
    ui->Txtsh->setText(ReadIni(section, QStringLiteral("SH"), QString()));
    ui->TxtCompanyName->setText(ReadIni(section, QStringLiteral("MDNAME"), QString()));
    // The inputs stay disabled until a file is chosen or created.
    DisableInputs();
    LoadFileList();
    // Starts with an empty record list, its headers and zero totals.
    InitRecordColumns();
}

void Frmfpxxlr::fillCodeLists()
{
    // Both lists use one shared connection. If the first fill throws, the second list stays empty
    // and guarded reports the failure.
    guarded([this] {
        database::Connection& connection = openSharedConnection();
        ui->Combofpzl->addItems(store::codeTableColumn(connection, QStringLiteral("FPZL"), QStringLiteral("FPZL")));
        ui->Combofpzl->setCurrentIndex(-1);
        ui->Comfpdm->addItems(store::codeTableColumn(connection, QStringLiteral("FPDM"), QStringLiteral("FPDM")));
        ui->Comfpdm->setCurrentIndex(-1);
    });
}

void Frmfpxxlr::DisableInputs()
{
    // Txtjshm is disabled here but not in EnableInputs. It stays read-only and only
    // updateLastNumber and readRecord write it.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->cmdSave, ui->Commodify, ui->cmdDelete, ui->Check1, ui->Combofpzl, ui->Comboyjjg, ui->Comfpdm, ui->Txtbs,
             ui->Txtfs, ui->Txtqshm, ui->Txtjshm, ui->DTPicker1_0, ui->DTPicker1_1, ui->Txtsubamount, ui->Txtse})
        control->setEnabled(false);
    // ClearInputs resets SelRow to -1, so the value is kept across the call.
    const int row = fields().SelRow;
    ClearInputs();
    fields().SelRow = row; // DisableInputs leaves SelRow alone
}

void Frmfpxxlr::EnableInputs()
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->cmdSave, ui->Commodify, ui->cmdDelete, ui->Check1, ui->Combofpzl, ui->Comboyjjg, ui->Comfpdm, ui->Txtbs,
             ui->Txtfs, ui->Txtqshm, ui->DTPicker1_0, ui->DTPicker1_1, ui->Txtsubamount, ui->Txtse})
        control->setEnabled(true);
}

void Frmfpxxlr::ClearInputs()
{
    // Index -1 means no selection. For Comboyjjg it also fires onResultChosen, which returns at
    // once.
    for (QComboBox* list : {ui->Combofpzl, ui->Comboyjjg, ui->Comfpdm})
        list->setCurrentIndex(-1);
    for (QLineEdit* box : {ui->Txtbs, ui->Txtfs, ui->Txtqshm, ui->Txtjshm, ui->Txtsubamount, ui->Txtse})
        box->clear();
    ui->DTPicker1_0->setDate(today());
    ui->DTPicker1_1->setDate(today());
    // -1 makes onModify refuse until a record row is clicked again.
    fields().SelRow = -1;
}

// Removes every record of the current file. deleteAllRows calls it inside guarded.
void Frmfpxxlr::DeleteFileRecords() { store::deleteFileRecords(fields().CurFileName); }

void Frmfpxxlr::BrowseExportDir()
{
    quillmark::BrowseExportDir(this, QStringLiteral("请选择文件存放路径："),
                               QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString Frmfpxxlr::cxfpzldm(const QString& name)
{
    QString code;
    // A database failure is reported and gives an empty code, the same result as an unknown name.
    guarded([&] { code = store::invoiceTypeCode(name); });
    return code;
}

void Frmfpxxlr::LoadFileList()
{
    ui->ListView1->clear();
    guarded([this] {
        // When the table holds no file, a hint is shown and the list stays empty.
        const QStringList names = store::fileNames();
        if (names.isEmpty()) {
            services::showMessage(this, QStringLiteral("您还没有创建发票验旧文件，请创建!"), kOperationHint);
            return;
        }
        QList<QTreeWidgetItem*> entries;
        {
            // The window is disabled while the loop yields. Events handled in maybeYield therefore
            // cannot start another command halfway through.
            const DisabledWhileRunning disabled(this);
            LoopYield yield;
            for (const QString& name : names) {
                yield.maybeYield();
                auto* entry = new QTreeWidgetItem(QStringList{name});
                entry->setIcon(0, RecordRow::icon());
                entries << entry;
            }
        }
        // The items are collected first and then added in one call.
        ui->ListView1->addTopLevelItems(entries);
    });
}

void Frmfpxxlr::InitRecordColumns()
{
    {
        // Blocked so that removing checked rows sends nothing to onRecordBoxChanged.
        const QSignalBlocker blocker(ui->lvwTable);
        ui->lvwTable->clear();
    }
    QStringList headers;
    for (const RecordColumn& column : kRecordColumns)
        headers << QString::fromUtf8(column.header);
    ui->lvwTable->setColumnCount(int(headers.size()));
    ui->lvwTable->setHeaderLabels(headers);
    for (int i = 0; i < int(std::size(kRecordColumns)); ++i)
        ui->lvwTable->header()->resizeSection(i, kRecordColumns[i].width);
    // m_file is emptied together with the list, so the totals shown are those of an empty file.
    m_file = VerificationFile();
    showTotals();
    // The rebuilt list has no checked row, so 全选 goes off with it.
    setSelectAllByCode(false);
}

void Frmfpxxlr::LoadRecords(const QString& fileName)
{
    // The list is rebuilt empty first. An empty file or a database failure therefore leaves an
    // empty list with zero totals.
    InitRecordColumns();
    guarded([&] {
        const QList<VerificationRecord> records = store::fileRecords(fileName);
        if (records.isEmpty()) {
            services::showMessage(this, QStringLiteral("您还没有设置发票验旧信息，请设置!"), kOperationHint);
            return;
        }
        QList<QTreeWidgetItem*> rows;
        rows.reserve(records.size());
        {
            const DisabledWhileRunning disabled(this);
            LoopYield yield;
            for (const VerificationRecord& record : records) {
                yield.maybeYield();
                // Each row is numbered from the rows built so far. For example, the third record
                // gets 3.
                rows << new RecordRow(int(rows.size()) + 1, record);
            }
        }
        // Blocked so that adding the checkable rows does not reach onRecordBoxChanged.
        const QSignalBlocker blocker(ui->lvwTable);
        ui->lvwTable->addTopLevelItems(rows);
        // m_file is built from the same records as the rows, so the totals match the list.
        m_file = VerificationFile(records);
        showTotals();
    });
}

void Frmfpxxlr::showTotals()
{
    ui->Txtzzs->setText(m_file.totalCopiesText());
    ui->Txtyye->setText(m_file.totalAmountText());
    // An overflowing amount sum shows this hint. onPrintSheet refuses to print for the same
    // condition.
    if (m_file.totalAmountBeyondRange())
        services::showMessage(this, QStringLiteral("金额合计超出可计算的范围，不能显示合计金额！"), kHint);
}

// ---------------------------------------------------------------------------------------------
// File commands

void Frmfpxxlr::onNewFile()
{
    // The name is the current time down to the second. A second click within the same second gives
    // a name that fileExists rejects.
    const QString name = services::Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    bool created = false;
    guarded([&] {
        if (store::fileExists(name)) {
            services::showMessage(this, QStringLiteral("该发票验旧文件名已存在，请稍后再新建！"), kHint);
            return;
        }
        store::createFile(name);
        created = true;
    });
    // created stays false when the name exists or guarded caught a failure, so nothing else
    // changes.
    if (!created)
        return;
    LoadFileList();
    const int count = ui->ListView1->topLevelItemCount();
    if (count == 0)
        return;
    // The last entry of the reloaded list becomes the current file, and its 1-based position is
    // count.
    QTreeWidgetItem* entry = ui->ListView1->topLevelItem(count - 1);
    ui->ListView1->setCurrentItem(entry);
    ui->ListView1->scrollToItem(entry);
    ui->ListView1->setFocus();
    fields().CurFileName = entry->text(0);
    SelIndex = int16_t(count);
    EnableInputs();
    // The new file starts with an empty record list and cleared inputs.
    InitRecordColumns();
    ClearInputs();
}

void Frmfpxxlr::onFileClicked()
{
    QTreeWidgetItem* entry = ui->ListView1->currentItem();
    // The selection comes from currentItem, not from the clicked item, so a click with nothing
    // current is ignored.
    if (ui->ListView1->topLevelItemCount() == 0 || !entry)
        return;
    fields().CurFileName = entry->text(0);
    // 1-based. For example, the third entry gives 3.
    SelIndex = int16_t(ui->ListView1->indexOfTopLevelItem(entry) + 1);
    EnableInputs();
    ClearInputs();
    LoadRecords(fields().CurFileName);
}

void Frmfpxxlr::onDeleteFile()
{
    // The check against the count also refuses an index left over from a longer list.
    if (SelIndex < 1 || SelIndex > ui->ListView1->topLevelItemCount()) {
        services::showMessage(this, QStringLiteral("您还没有选择要删除的发票验旧文件名！"), kHint);
        return;
    }
    // The question names the entry at SelIndex, and deletion uses CurFileName. onFileClicked and
    // onNewFile always set both together.
    QTreeWidgetItem* entry = ui->ListView1->topLevelItem(SelIndex - 1);
    const QString question =
        QStringLiteral("您确定要删除发票验旧文件名为：") + entry->text(0) + QStringLiteral(" 的记录吗?\n");
    if (services::showMessage(this, question, kOperationHint, MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    // On a database failure, the entry, the record list and the inputs stay as they were.
    if (!guarded([this] { store::deleteFile(fields().CurFileName); }))
        return;
    // Deleting the item also removes it from ListView1.
    delete entry;
    InitRecordColumns();
    DisableInputs();
    SelIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// Record list: select all, row boxes, record click

void Frmfpxxlr::setSelectAllByCode(bool checked)
{
    // While SyncFlag is set, onSelectAllToggled ignores the toggled signal that setChecked emits,
    // so the rows' boxes keep their states.
    fields().SyncFlag = true;
    ui->Check1->setChecked(checked);
    fields().SyncFlag = false;
}

void Frmfpxxlr::onSelectAllToggled(bool checked)
{
    if (fields().SyncFlag)
        return;
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    {
        const DisabledWhileRunning disabled(this);
        // Both the widget's itemChanged and the model's per-row signals are blocked, so
        // onRecordBoxChanged does not run once per row. That is why the viewport is repainted by
        // hand afterwards.
        const QSignalBlocker rowHandler(ui->lvwTable);
        const QSignalBlocker perRow(ui->lvwTable->model());
        LoopYield yield;
        const int count = ui->lvwTable->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            yield.maybeYield();
            QTreeWidgetItem* row = ui->lvwTable->topLevelItem(i);
            // Only rows whose state differs are touched.
            if (row->checkState(0) != state)
                row->setCheckState(0, state);
        }
    }
    ui->lvwTable->viewport()->update();
}

void Frmfpxxlr::onRecordBoxChanged(QTreeWidgetItem* item, int column)
{
    if (column != 0)
        return;
    // Marks this press as one that changed a box, so the click that follows is ignored by
    // onRecordClicked.
    m_boxChangedSinceLastPress = true;
    // Unchecking any row turns Check1 off. Checking a row turns Check1 on only if every row is now
    // checked. For example, with 3 rows of which 2 are checked, checking the third sets Check1.
    if (item->checkState(0) != Qt::Checked) {
        if (ui->Check1->isChecked())
            setSelectAllByCode(false);
    } else if (!ui->Check1->isChecked()) {
        bool allChecked = true;
        const int count = ui->lvwTable->topLevelItemCount();
        // The loop stops at the first unchecked row.
        for (int i = 0; i < count && allChecked; ++i)
            allChecked = ui->lvwTable->topLevelItem(i)->checkState(0) == Qt::Checked;
        if (allChecked)
            setSelectAllByCode(true);
    }
    // The 1-based position of the row whose box changed last.
    fields().CheckedRow = ui->lvwTable->indexOfTopLevelItem(item) + 1;
    ui->lvwTable->setCurrentItem(item);
}

bool Frmfpxxlr::eventFilter(QObject* watched, QEvent* event)
{
    // Reset at every press on the rows, so one box change affects only one click. The event is
    // passed on and not consumed.
    if (watched == ui->lvwTable->viewport() && event->type() == QEvent::MouseButtonPress)
        m_boxChangedSinceLastPress = false;
    return QDialog::eventFilter(watched, event);
}

void Frmfpxxlr::onRecordClicked(QTreeWidgetItem* item)
{
    // A click on a row's check box changes the box only.
    if (!item || m_boxChangedSinceLastPress)
        return;
    FrmfpxxlrFields& state = fields();
    // SelRow is the 1-based position of the clicked row. onModify and recordRowWithId rely on it.
    state.SelRow = ui->lvwTable->indexOfTopLevelItem(item) + 1;
    ClickedRecordRow& row = state.OrigRow;
    // The texts are taken by column. Column 0, the row number, is not kept.
    row.FPZL = item->text(1);
    row.YJJG = item->text(2);
    row.FPDM = item->text(3);
    row.BS = item->text(4);
    row.FS = item->text(5);
    row.FPQH = item->text(6);
    row.FPZH = item->text(7);
    row.Dateqs = item->text(8);
    row.Datejz = item->text(9);
    row.KPJE = item->text(10);
    row.SE = item->text(11);
    // The row also keeps the file that was current at the click, and its ID.
    row.WJM = state.CurFileName;
    row.id = rowId(item);

    // A type or code no longer in its table leaves its list unselected.
    ui->Combofpzl->setCurrentIndex(ui->Combofpzl->findText(row.FPZL, Qt::MatchExactly));
    ui->Comboyjjg->setCurrentIndex(ui->Comboyjjg->findText(row.YJJG, Qt::MatchExactly));
    ui->Comfpdm->setCurrentIndex(ui->Comfpdm->findText(row.FPDM, Qt::MatchExactly));
    ui->Txtbs->setText(row.BS);
    ui->Txtfs->setText(row.FS);
    ui->Txtqshm->setText(row.FPQH);
    ui->Txtjshm->setText(row.FPZH);
    ui->DTPicker1_0->setDate(dateFromListText(row.Dateqs));
    ui->DTPicker1_1->setDate(dateFromListText(row.Datejz));
    ui->Txtsubamount->setText(row.KPJE);
    ui->Txtse->setText(row.SE);
}

// ---------------------------------------------------------------------------------------------
// Keys

void Frmfpxxlr::keyPressEvent(QKeyEvent* event)
{
    // Enter never reaches QDialog, so it cannot trigger a default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        // Enter on a focused button presses it; the buttons are no default buttons.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return; // Esc does not close this window
    // Every other key gets QDialog's handling.
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Database failures

bool Frmfpxxlr::guarded(const std::function<void()>& operation)
{
    try {
        // Returns true whenever the operation runs to its end, including an early return after a
        // message. This is why onAdd also checks record.id and onModify checks changed.
        operation();
        return true;
    } catch (const std::exception& failure) {
        // The shared recordset is closed and the window re-enabled, so a failure inside a disabled
        // stretch leaves the window usable.
        closeSharedRecordset();
        setEnabled(true);
        reportUnfinishedOperation(this, QString::fromStdString(failure.what()));
        return false;
    }
}

} // namespace quillmark
