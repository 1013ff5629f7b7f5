// Frmfpxxlr: the record inputs' rules and the record commands 添加, 修改 and 删除.
#include "quillmark/verification/Frmfpxxlr.h"

#include "ui_Frmfpxxlr.h"

#include "platform/services/Clock.h"
#include "platform/services/MessageService.h"
#include "platform/widgets/LeaveCheck.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/common/MGLOBALFUNCTION.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/Money.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/verification/RecordRow.h"
#include "quillmark/verification/RecordEntry.h"
#include "quillmark/verification/VerificationStore.h"

#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>
#include <utility>

namespace quillmark {
namespace store = verification_store;
using services::MessageAnswer;
using services::MessageButtons;
using services::MessageIcon;

namespace {

// Shown by onAdd and onModify when store::hasDuplicate finds a match.
const QString kDuplicate = QStringLiteral("您不能在同一个发票验旧文件里添加两条相同的发票验旧信息！");
const QString kCopiesWrong = QStringLiteral("您输入的份数有误，请检查后重新输入！");
const QString kNoRecordChosen = QStringLiteral("您还没有选择要修改的发票验旧信息！");

bool isZeroNumber(const QString& text)
{
    // True only for a non-empty text of zeros after trimming. For example, "000" gives true, while
    // "" and "007" give false.
    const QString trimmed = trimBlanks(text);
    return !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c == u'0'; });
}

void focusAndSelect(QWidget* control, bool select)
{
    control->setFocus(Qt::OtherFocusReason);
    // Text is selected only in line edits and only when asked to.
    if (auto* box = qobject_cast<QLineEdit*>(control); box && select)
        box->selectAll();
}

// Deletes the file's records with these IDs in one transaction, batch by batch, handling pending
// events between batches so the window repaints during a long delete.
void deleteRecordsPaced(const QList<qint64>& ids, const QString& fileName)
{
    // The batches are deleted one by one, and commit is reached only after the last. An exception
    // from a batch therefore skips the commit.
    store::RecordDeletion deletion(openSharedConnection(), ids, fileName);
    LoopYield yield;
    while (!deletion.done()) {
        yield.maybeYield();
        deletion.deleteNextBatch();
    }
    deletion.commit();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field rules

void Frmfpxxlr::wireFieldRules()
{
    // QRegularExpressionValidator matches the whole text. Books, copies and both numbers take
    // digits only. The amounts accept digits, points and minus signs anywhere, so texts like "1-2"
    // pass here and are refused by amountLeaveCheck.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    const QRegularExpression amount(QStringLiteral("[0-9.\\-]*"));
    for (QLineEdit* box : {ui->Txtbs, ui->Txtfs, ui->Txtqshm, ui->Txtjshm})
        box->setValidator(new QRegularExpressionValidator(digits, box));
    for (QLineEdit* box : {ui->Txtsubamount, ui->Txtse})
        box->setValidator(new QRegularExpressionValidator(amount, box));
    // Applies to every line edit in the window, including the taxpayer and total boxes.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setContextMenuPolicy(Qt::NoContextMenu);

    const MessageIcon exclamation = MessageIcon::Warning;
    // Each check returns an empty string when the input passes, or the message to show.
    widgets::LeaveCheck::attach(ui->Txtfs, [this] { return copiesLeaveCheck(); }, kHint, exclamation);
    widgets::LeaveCheck::attach(ui->Txtqshm, [this] { return firstNumberLeaveCheck(); }, kHint, exclamation);
    widgets::LeaveCheck::attach(ui->Txtsubamount, [this] { return amountLeaveCheck(ui->Txtsubamount, record_entry::kAmountWrong); },
                                kHint, exclamation);
    widgets::LeaveCheck::attach(ui->Txtse, [this] { return amountLeaveCheck(ui->Txtse, record_entry::kTaxWrong); }, kHint,
                                exclamation);
}

void Frmfpxxlr::onResultChosen()
{
    const QString result = ui->Comboyjjg->currentText();
    // A cleared list (index -1) leaves the amount boxes as they are.
    if (ui->Comboyjjg->currentIndex() < 0)
        return;
    const bool noAmount = resultCarriesNoAmount(result);
    // A result without an amount disables and empties both amount and tax. Any other result
    // enables them.
    for (QLineEdit* box : {ui->Txtsubamount, ui->Txtse}) {
        box->setEnabled(!noAmount);
        if (noAmount)
            box->clear();
    }
}

bool Frmfpxxlr::updateLastNumber()
{
    // With copies or first number missing, no last number can be derived. The box is cleared and
    // the check passes.
    if (ui->Txtfs->text().isEmpty() || ui->Txtqshm->text().isEmpty()) {
        ui->Txtjshm->clear();
        return true;
    }
    QString start = ui->Txtqshm->text();
    QString count = ui->Txtfs->text();
    fields().LastNumberText = EndNumber(start, count);
    // The derived number must fit in kNumberDigits digits, and runLastNumber must also give a
    // result. Otherwise the last number is cleared and the calling check fails.
    if (fields().LastNumberText.size() > record_entry::kNumberDigits || runLastNumber(ui->Txtqshm->text(), ui->Txtfs->text()).isEmpty()) {
        ui->Txtjshm->clear();
        return false;
    }
    ui->Txtjshm->setText(fields().LastNumberText);
    return true;
}

QString Frmfpxxlr::copiesLeaveCheck()
{
    QString copy = ui->Txtfs->text();
    if (!IsNonNegInteger(copy))
        return kCopiesWrong;
    // A copies count of only zeros is cleared. updateLastNumber then sees an empty box, clears the
    // last number and passes. For example, "00" passes as empty.
    if (isZeroNumber(ui->Txtfs->text()))
        ui->Txtfs->clear();
    return updateLastNumber() ? QString() : kCopiesWrong;
}

QString Frmfpxxlr::firstNumberLeaveCheck()
{
    // The first number is zero-padded to kNumberDigits before it is checked, so a short entry is
    // widened in the box itself.
    ui->Txtqshm->setText(PadLeftZeros(ui->Txtqshm->text(), record_entry::kNumberDigits));
    QString copy = ui->Txtqshm->text();
    if (!IsNonNegInteger(copy))
        return record_entry::kFirstNumberWrong;
    // An all-zero first number is cleared and handled as empty, like an all-zero copies count.
    if (isZeroNumber(ui->Txtqshm->text()))
        ui->Txtqshm->clear();
    return updateLastNumber() ? QString() : record_entry::kFirstNumberWrong;
}

QString Frmfpxxlr::amountLeaveCheck(QLineEdit* box, const QString& message)
{
    // A lone point is treated as empty.
    if (box->text() == u".")
        box->clear();
    QString copy = QString(box->text()).remove(QChar(0xFFE5));
    if (!IsMoney(copy))
        return message;
    if (!box->text().isEmpty()) {
        // A text of blanks is cleared and passes.
        if (isBlank(box->text())) {
            box->clear();
            return QString();
        }
        // A text that passes only because its "-" signs are disregarded ("-", "1-2") is refused.
        const auto value = Money::read(box->text(), kEnteredAmount);
        if (!value.isRead())
            return message;
        // A zero amount is written back as empty. Any other amount is written back from the read
        // value with two decimals.
        box->setText(value.value.isZero() ? QString() : value.value.text(2));
    }
    PadDecimalsBox(box);
    return QString();
}

// ---------------------------------------------------------------------------------------------
// The record checks

RecordEntry Frmfpxxlr::typedEntry() const
{
    // The order must match RecordEntry's member order: type, result, code, books, copies, first
    // number, both dates, amount, tax.
    return {ui->Combofpzl->currentText(), ui->Comboyjjg->currentText(), ui->Comfpdm->currentText(),
            ui->Txtbs->text(),           ui->Txtfs->text(),           ui->Txtqshm->text(),
            ui->DTPicker1_0->date(),     ui->DTPicker1_1->date(),     ui->Txtsubamount->text(),
            ui->Txtse->text()};
}

QWidget* Frmfpxxlr::inputWidget(EntryInput input) const
{
    // The last number and the end date have no entry here, so a refusal cannot focus them.
    switch (input) {
    case EntryInput::Type: return ui->Combofpzl;
    case EntryInput::Result: return ui->Comboyjjg;
    case EntryInput::Code: return ui->Comfpdm;
    case EntryInput::Books: return ui->Txtbs;
    case EntryInput::Copies: return ui->Txtfs;
    case EntryInput::FirstNumber: return ui->Txtqshm;
    case EntryInput::Start: return ui->DTPicker1_0;
    case EntryInput::Amount: return ui->Txtsubamount;
    case EntryInput::Tax: return ui->Txtse;
    case EntryInput::None: break;
    }
    // EntryInput::None gives nullptr, and showRefusal then shows the message only.
    return nullptr;
}

void Frmfpxxlr::showRefusal(const EntryRefusal& refusal)
{
    services::showMessage(this, refusal.message, refusal.title, refusal.icon);
    QWidget* input = inputWidget(refusal.input);
    if (!input)
        return;
    // The refusal may enable an input the operator cannot otherwise reach, such as an amount
    // disabled by onResultChosen.
    if (refusal.enableInput)
        input->setEnabled(true);
    focusAndSelect(input, refusal.selectText);
}

std::optional<VerificationRecord> Frmfpxxlr::readRecord()
{
    // The record checks run against today's date from services::Clock.
    const EntryReading reading = readRecordEntry(typedEntry(), services::Clock::now().date());
    if (reading.refusal) {
        showRefusal(*reading.refusal);
        return std::nullopt;
    }
    // The amount texts normalised by the reading are written back only where they differ.
    for (const auto& [box, text] : {std::pair{ui->Txtsubamount, reading.amountText}, std::pair{ui->Txtse, reading.taxText}})
        if (box->text() != text)
            box->setText(text);
    ui->Txtjshm->setText(reading.record.lastNumber);
    return reading.record;
}

// ---------------------------------------------------------------------------------------------
// Record commands

void Frmfpxxlr::writeRecordRow(QTreeWidgetItem* item, const VerificationRecord& record)
{
    const QSignalBlocker blocker(ui->lvwTable);
    // Blocked so that rewriting the row's texts sends nothing to onRecordBoxChanged.
    static_cast<RecordRow*>(item)->setRecord(record);
}

void Frmfpxxlr::appendRecordRow(const VerificationRecord& record)
{
    // The new row is numbered one past the current count.
    auto* row = new RecordRow(ui->lvwTable->topLevelItemCount() + 1, record);
    const QSignalBlocker blocker(ui->lvwTable);
    ui->lvwTable->addTopLevelItem(row);
}

void Frmfpxxlr::onAdd()
{
    std::optional<VerificationRecord> read = readRecord();
    if (!read)
        return;
    VerificationRecord& record = *read;
    const QString fileName = fields().CurFileName;
    // Read after readRecord has normalised the box, so an amount cleared to empty as zero counts
    // as not typed.
    const bool amountTyped = !ui->Txtsubamount->text().isEmpty();
    const bool added = guarded([&] {
        if (store::hasDuplicate(record, fileName, false)) {
            services::showMessage(this, kDuplicate, kHint);
            return;
        }
        const TaxpayerFields taxpayer{ui->Txtqyname->text(), ui->Txtsh->text(), ui->TxtCompanyName->text()};
        record.id = store::insertRecord(record, fileName, taxpayer);
    });
    // A duplicate returns from the lambda with guarded still true, so record.id staying 0 is what
    // stops the row from being added.
    if (!added || record.id == 0)
        return;
    appendRecordRow(record);
    m_file.add(record, amountTyped);
    showTotals();
    ClearInputs();
}

void Frmfpxxlr::onModify()
{
    FrmfpxxlrFields& state = fields();
    // Without a clicked record row (SelRow below 1), nothing is checked or written.
    if (state.SelRow < 1) {
        services::showMessage(this, kNoRecordChosen, kHint);
        state.SelRow = -1;
        state.SyncFlag = false;
        return;
    }
    std::optional<VerificationRecord> read = readRecord();
    if (!read)
        return;
    VerificationRecord& record = *read;
    // The update targets the ID of the row clicked last, not the row at SelRow.
    record.id = state.OrigRow.id;
    int changed = 0;
    const bool done = guarded([&] {
        if (store::hasDuplicate(record, state.CurFileName, true)) {
            services::showMessage(this, kDuplicate, kHint);
            // -1 tells the duplicate case apart from an update that changed no row, since guarded
            // returns true for both.
            changed = -1;
            return;
        }
        changed = store::updateRecord(record, state.CurFileName);
    });
    if (!done || changed < 0)
        return;
    QTreeWidgetItem* row = recordRowWithId(record.id);
    // changed other than 1 means the update touched no single record. A null row means the list
    // row at SelRow no longer carries this ID.
    if (changed != 1 || !row) {
        // The clicked row is not a record of the file now chosen.
        services::showMessage(this, kNoRecordChosen, kHint);
        state.SelRow = -1;
        return;
    }
    writeRecordRow(row, record);
    m_file.replace(record);
    showTotals();
    services::showMessage(this, QStringLiteral("发票验旧信息修改成功"), kHint);
    ClearInputs();
    state.SelRow = -1;
    state.SyncFlag = false;
}

void Frmfpxxlr::onDelete()
{
    const int count = ui->lvwTable->topLevelItemCount();
    if (count == 0)
        return;
    bool anyChecked = false;
    for (int i = 0; i < count && !anyChecked; ++i)
        anyChecked = ui->lvwTable->topLevelItem(i)->checkState(0) == Qt::Checked;
    if (!anyChecked) {
        services::showMessage(this, QStringLiteral("您还没有选择要删除的发票验旧信息！"), kHint);
        return;
    }
    // Check1 on means every row is checked, because onRecordBoxChanged keeps it so. The whole file
    // is then deleted without collecting IDs.
    const bool all = ui->Check1->isChecked();
    const QString question =
        all ? QStringLiteral("您确定要全部删除发票验旧信息吗？") : QStringLiteral("您确定要删除发票验旧信息吗？");
    if (services::showMessage(this, question, QStringLiteral("询问"), MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes) {
        // A refused deletion also forgets the clicked record row.
        fields().SelRow = -1;
        return;
    }
    {
        const DisabledWhileRunning disabled(this);
        if (all)
            deleteAllRows();
        else
            deleteCheckedRows();
    }
    ClearInputs();
    fields().SelRow = -1;
}

void Frmfpxxlr::deleteAllRows()
{
    // On a database failure, the rows, totals and Check1 stay as they were.
    if (!guarded([this] { DeleteFileRecords(); }))
        return;
    {
        const QSignalBlocker blocker(ui->lvwTable);
        ui->lvwTable->clear();
    }
    ClearInputs();
    m_file = VerificationFile();
    showTotals();
    // The emptied list has no checked row, so Check1 is turned off without toggling any row.
    setSelectAllByCode(false);
}

void Frmfpxxlr::deleteCheckedRows()
{
    // IDs are taken from column 0 of the checked rows only.
    QList<qint64> ids;
    const int count = ui->lvwTable->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* row = ui->lvwTable->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            ids << row->data(0, Qt::UserRole).toLongLong();
    }
    if (!guarded([&] { deleteRecordsPaced(ids, fields().CurFileName); }))
        return;
    // Reloading from the database renumbers the remaining rows, rebuilds m_file and turns Check1
    // off.
    LoadRecords(fields().CurFileName);
}

QTreeWidgetItem* Frmfpxxlr::recordRowWithId(qint64 id) const
{
    // Only the row at SelRow is compared, with no search. For example, SelRow 3 checks the third
    // row and gives nullptr if that row now carries another ID.
    const int position = fields().SelRow - 1;
    if (position >= 0 && position < ui->lvwTable->topLevelItemCount()
        && ui->lvwTable->topLevelItem(position)->data(0, Qt::UserRole).toLongLong() == id)
        return ui->lvwTable->topLevelItem(position);
    return nullptr;
}

} // namespace quillmark
