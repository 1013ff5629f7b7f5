// Frmfpxxlr: the record inputs' rules and the record commands 添加, 修改 and 删除.
#include "quillmark/common/MessageTitles.h"
#include "quillmark/verification/Frmfpxxlr.h"

#include "ui_Frmfpxxlr.h"

#include "platform/services/Clock.h"
#include "platform/services/MessageService.h"
#include "platform/widgets/LeaveCheck.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/MGLOBALFUNCTION.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/verification/RecordRow.h"
#include "quillmark/verification/VerificationStore.h"

#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>
#include <optional>

namespace quillmark {
namespace store = verification_store;
using services::MessageAnswer;
using services::MessageButtons;
using services::MessageIcon;

namespace {

const QString kWarning = QStringLiteral("警告");
const QString kDuplicate = QStringLiteral("您不能在同一个发票验旧文件里添加两条相同的发票验旧信息！");
const QString kCopiesWrong = QStringLiteral("您输入的份数有误，请检查后重新输入！");
const QString kBooksWrong = QStringLiteral("您输入的本数有误，请检查后重新输入！");
const QString kRecordCopiesWrong = QStringLiteral("您输入的发票份数有误，请检查后重新输入！");
const QString kFirstNumberWrong = QStringLiteral("您输入的发票起始号码有误，请检查后重新输入！");
const QString kAmountWrong = QStringLiteral("您输入的开票金额不合法，请检查后重新输入！");
const QString kTaxWrong = QStringLiteral("您输入的税额不合法，请检查后重新输入！");
const QString kNoRecordChosen = QStringLiteral("您还没有选择要修改的发票验旧信息！");
constexpr int kNumberDigits = 8;
constexpr qint64 kMaxBooks = 2147483647; // BS is a 32-bit number

bool isDigitOrBackspace(QChar c) { return (c >= u'0' && c <= u'9') || c == QChar(8); }

bool holdsNonDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !isDigitOrBackspace(c); });
}

bool isZeroNumber(const QString& text)
{
    const QString trimmed = trimBlanks(text);
    return !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c == u'0'; });
}

// Digits without Backspace characters, as a number; nothing beyond the limit.
std::optional<qint64> digitsNumber(const QString& text, qint64 limit)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c == QChar(8))
            continue;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c.unicode() - u'0', &value)
            || value > limit)
            return std::nullopt;
    }
    return value;
}

// The last number of a run, or "" when it is no eight-digit invoice number.
QString lastNumberOf(const QString& first, const QString& copies)
{
    QString start = first;
    QString count = copies;
    const QString last = EndNumber(start, count);
    return last.size() == kNumberDigits && !last.startsWith(u'-') ? last : QString();
}

void focusAndSelect(QWidget* control, bool select)
{
    control->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(control); box && select)
        box->selectAll();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field rules

void Frmfpxxlr::wireFieldRules()
{
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    const QRegularExpression amount(QStringLiteral("[0-9.\\-]*"));
    for (QLineEdit* box : {ui->Txtbs, ui->Txtfs, ui->Txtqshm, ui->Txtjshm})
        box->setValidator(new QRegularExpressionValidator(digits, box));
    for (QLineEdit* box : {ui->Txtsubamount, ui->Txtse})
        box->setValidator(new QRegularExpressionValidator(amount, box));
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setContextMenuPolicy(Qt::NoContextMenu);

    const MessageIcon exclamation = MessageIcon::Warning;
    widgets::LeaveCheck::attach(ui->Txtfs, [this] { return copiesLeaveCheck(); }, kHint, exclamation);
    widgets::LeaveCheck::attach(ui->Txtqshm, [this] { return firstNumberLeaveCheck(); }, kHint, exclamation);
    widgets::LeaveCheck::attach(ui->Txtsubamount, [this] { return amountLeaveCheck(ui->Txtsubamount, kAmountWrong); },
                                kHint, exclamation);
    widgets::LeaveCheck::attach(ui->Txtse, [this] { return amountLeaveCheck(ui->Txtse, kTaxWrong); }, kHint,
                                exclamation);
}

void Frmfpxxlr::onResultChosen()
{
    const QString result = ui->Comboyjjg->currentText();
    if (ui->Comboyjjg->currentIndex() < 0)
        return;
    const bool noAmount = resultCarriesNoAmount(result);
    for (QLineEdit* box : {ui->Txtsubamount, ui->Txtse}) {
        box->setEnabled(!noAmount);
        if (noAmount)
            box->clear();
    }
}

bool Frmfpxxlr::updateLastNumber()
{
    if (ui->Txtfs->text().isEmpty() || ui->Txtqshm->text().isEmpty()) {
        ui->Txtjshm->clear();
        return true;
    }
    QString start = ui->Txtqshm->text();
    QString count = ui->Txtfs->text();
    fields().LastNumberText = EndNumber(start, count);
    if (fields().LastNumberText.size() > kNumberDigits || lastNumberOf(ui->Txtqshm->text(), ui->Txtfs->text()).isEmpty()) {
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
    if (isZeroNumber(ui->Txtfs->text()))
        ui->Txtfs->clear();
    return updateLastNumber() ? QString() : kCopiesWrong;
}

QString Frmfpxxlr::firstNumberLeaveCheck()
{
    ui->Txtqshm->setText(PadLeftZeros(ui->Txtqshm->text(), kNumberDigits));
    QString copy = ui->Txtqshm->text();
    if (!IsNonNegInteger(copy))
        return kFirstNumberWrong;
    if (isZeroNumber(ui->Txtqshm->text()))
        ui->Txtqshm->clear();
    return updateLastNumber() ? QString() : kFirstNumberWrong;
}

QString Frmfpxxlr::amountLeaveCheck(QLineEdit* box, const QString& message)
{
    if (box->text() == u".")
        box->clear();
    QString copy = QString(box->text()).remove(QChar(0xFFE5));
    if (!IsMoney(copy))
        return message;
    if (!box->text().isEmpty()) {
        if (isBlank(box->text())) {
            box->clear();
            return QString();
        }
        // A text that passes only because its "-" signs are disregarded ("-", "1-2") is refused.
        const std::optional<qint64> value = amountFromText(box->text());
        if (!value)
            return message;
        box->setText(*value == 0 ? QString() : amountText(*value));
    }
    PadDecimalsBox(box);
    return QString();
}

// ---------------------------------------------------------------------------------------------
// The record checks

bool Frmfpxxlr::passesRecordChecks()
{
    struct Check
    {
        std::function<bool()> refused;
        QString message;
        QString title;
        MessageIcon icon;
        QWidget* focus; // nullptr: the focus stays where it is
        bool select;
    };
    const QDate start = ui->DTPicker1_0->date();
    const QDate end = ui->DTPicker1_1->date();
    const QDate today = services::Clock::now().date();
    const MessageIcon exclamation = MessageIcon::Warning;
    const auto notDigits = [](const QLineEdit* box) { return holdsNonDigit(box->text()); };
    const Check checks[] = {
        {[this] { return ui->Combofpzl->currentText().isEmpty(); }, QStringLiteral("请选择发票种类！"), kHint,
         exclamation, ui->Combofpzl, false},
        {[this] { return ui->Comboyjjg->currentText().isEmpty(); }, QStringLiteral("请选择验旧结果！"), kHint,
         exclamation, ui->Comboyjjg, false},
        {[this] { return ui->Comfpdm->currentText().isEmpty(); }, QStringLiteral("请选择发票代码！"), kHint, exclamation,
         ui->Comfpdm, false},
        {[&] {
             return !isBlank(ui->Txtbs->text())
                    && (notDigits(ui->Txtbs) || !digitsNumber(ui->Txtbs->text(), kMaxBooks));
         },
         kBooksWrong, kHint, exclamation, ui->Txtbs, true},
        {[this] { return isBlank(ui->Txtfs->text()); }, QStringLiteral("请输入发票份数！"), kHint, exclamation, ui->Txtfs,
         false},
        {[&] { return notDigits(ui->Txtfs); }, kRecordCopiesWrong, kHint, exclamation, ui->Txtfs, true},
        {[this] { return isBlank(ui->Txtqshm->text()); }, QStringLiteral("请输入发票起始号码！"), kHint, exclamation,
         ui->Txtqshm, false},
        // The last number is computed here from the first number and the copies, so it is never stale.
        {[&] {
             return notDigits(ui->Txtqshm)
                    || lastNumberOf(PadLeftZeros(ui->Txtqshm->text(), kNumberDigits), ui->Txtfs->text()).isEmpty();
         },
         kFirstNumberWrong, kHint, exclamation, ui->Txtqshm, true},
        {[&] { return start > today || end > today; }, QStringLiteral("起止日期不能大于当前日期！"), kWarning, exclamation,
         nullptr, false},
        {[&] { return start > end; }, QStringLiteral("起始日期不能大于截止日期！"), kHint, MessageIcon::Information,
         ui->DTPicker1_0, false},
        {[&] { return start.toString(QStringLiteral("yyyyMM")) != end.toString(QStringLiteral("yyyyMM")); },
         QStringLiteral("起始日期和截止日期必须在同一个月份，请重新选择！"), kWarning, exclamation, nullptr, false},
    };
    for (const Check& check : checks) {
        if (!check.refused())
            continue;
        services::showMessage(this, check.message, check.title, check.icon);
        if (check.focus)
            focusAndSelect(check.focus, check.select);
        return false;
    }
    if (resultCarriesNoAmount(ui->Comboyjjg->currentText())) {
        for (QLineEdit* box : {ui->Txtsubamount, ui->Txtse})
            if (!isBlank(box->text()))
                box->clear();
    } else if (isBlank(ui->Txtsubamount->text())) {
        services::showMessage(this, QStringLiteral("请输入开票金额！"), kHint, exclamation);
        ui->Txtsubamount->setEnabled(true);
        focusAndSelect(ui->Txtsubamount, false);
        return false;
    }
    // An amount or tax typed but not yet left is read here; one that is no amount is refused.
    const std::pair<QLineEdit*, QString> amounts[] = {{ui->Txtsubamount, kAmountWrong}, {ui->Txtse, kTaxWrong}};
    for (const auto& [box, message] : amounts) {
        if (!isBlank(box->text()) && !amountFromText(box->text())) {
            services::showMessage(this, message, kHint, exclamation);
            box->setEnabled(true);
            focusAndSelect(box, true);
            return false;
        }
    }
    return true;
}

bool Frmfpxxlr::readRecord(VerificationRecord& record)
{
    if (!passesRecordChecks())
        return false;
    record.type = trimBlanks(ui->Combofpzl->currentText());
    record.result = trimBlanks(ui->Comboyjjg->currentText());
    record.code = trimBlanks(ui->Comfpdm->currentText());
    record.books = isBlank(ui->Txtbs->text()) ? 0 : *digitsNumber(ui->Txtbs->text(), kMaxBooks);
    record.copies = *digitsNumber(ui->Txtfs->text(), std::numeric_limits<qint64>::max());
    record.firstNumber = PadLeftZeros(trimBlanks(ui->Txtqshm->text()), kNumberDigits);
    record.lastNumber = lastNumberOf(record.firstNumber, ui->Txtfs->text());
    ui->Txtjshm->setText(record.lastNumber);
    record.start = ui->DTPicker1_0->date();
    record.end = ui->DTPicker1_1->date();
    record.amount = isBlank(ui->Txtsubamount->text()) ? 0 : *amountFromText(ui->Txtsubamount->text());
    record.tax = isBlank(ui->Txtse->text()) ? 0 : *amountFromText(ui->Txtse->text());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Record commands

void Frmfpxxlr::writeRecordRow(QTreeWidgetItem* item, const VerificationRecord& record)
{
    const QSignalBlocker blocker(ui->lvwTable);
    static_cast<RecordRow*>(item)->setRecord(record);
}

void Frmfpxxlr::appendRecordRow(const VerificationRecord& record)
{
    auto* row = new RecordRow(ui->lvwTable->topLevelItemCount() + 1, record);
    const QSignalBlocker blocker(ui->lvwTable);
    ui->lvwTable->addTopLevelItem(row);
}

void Frmfpxxlr::onAdd()
{
    VerificationRecord record;
    if (!readRecord(record))
        return;
    const QString fileName = fields().CurFileName;
    const bool amountTyped = !ui->Txtsubamount->text().isEmpty();
    const bool added = guarded([&] {
        if (store::hasDuplicate(record, fileName, false)) {
            services::showMessage(this, kDuplicate, kHint);
            return;
        }
        const TaxpayerFields taxpayer{ui->Txtqyname->text(), ui->Txtsh->text(), ui->TxtCompanyName->text()};
        record.id = store::insertRecord(record, fileName, taxpayer);
    });
    if (!added || record.id == 0)
        return;
    appendRecordRow(record);
    ui->Txtzzs->setText(QString::number(wholeNumberOf(ui->Txtzzs->text()) + record.copies));
    if (amountTyped)
        ui->Txtyye->setText(amountText(amountOf(ui->Txtyye->text()) + record.amount));
    ClearInputs();
}

void Frmfpxxlr::onModify()
{
    FrmfpxxlrFields& state = fields();
    if (state.SelRow < 1) {
        services::showMessage(this, kNoRecordChosen, kHint);
        state.SelRow = -1;
        state.SyncFlag = false;
        return;
    }
    VerificationRecord record;
    if (!readRecord(record))
        return;
    record.id = state.OrigRow.id;
    const bool amountTyped = !ui->Txtsubamount->text().isEmpty();
    int changed = 0;
    const bool done = guarded([&] {
        if (store::hasDuplicate(record, state.CurFileName, true)) {
            services::showMessage(this, kDuplicate, kHint);
            changed = -1;
            return;
        }
        changed = store::updateRecord(record, state.CurFileName);
    });
    if (!done || changed < 0)
        return;
    QTreeWidgetItem* row = recordRowWithId(record.id);
    if (changed != 1 || !row) {
        // The clicked row is not a record of the file now chosen.
        services::showMessage(this, kNoRecordChosen, kHint);
        state.SelRow = -1;
        return;
    }
    writeRecordRow(row, record);
    const qint64 oldCopies = wholeNumberOf(state.OrigRow.FS);
    const qint64 oldAmount = amountOf(state.OrigRow.KPJE);
    if (ui->Txtzzs->text().isEmpty())
        ui->Txtzzs->setText(QString::number(record.copies));
    else
        ui->Txtzzs->setText(QString::number(wholeNumberOf(ui->Txtzzs->text()) + record.copies - oldCopies));
    if (!ui->Txtyye->text().isEmpty())
        ui->Txtyye->setText(amountText(amountOf(ui->Txtyye->text()) + (amountTyped ? record.amount : 0) - oldAmount));
    else
        ui->Txtyye->setText(amountTyped ? amountText(record.amount) : QStringLiteral("0.00"));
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
    const bool all = ui->Check1->isChecked();
    const QString question =
        all ? QStringLiteral("您确定要全部删除发票验旧信息吗？") : QStringLiteral("您确定要删除发票验旧信息吗？");
    if (services::showMessage(this, question, QStringLiteral("询问"), MessageIcon::Question, MessageButtons::YesNo)
        != MessageAnswer::Yes) {
        fields().SelRow = -1;
        return;
    }
    setEnabled(false);
    if (all)
        deleteAllRows();
    else
        deleteCheckedRows();
    setEnabled(true);
    ClearInputs();
    fields().SelRow = -1;
}

void Frmfpxxlr::deleteAllRows()
{
    if (!guarded([this] { DeleteFileRecords(); }))
        return;
    {
        const QSignalBlocker blocker(ui->lvwTable);
        ui->lvwTable->clear();
    }
    ClearInputs();
    ui->Txtzzs->clear();
    ui->Txtyye->clear();
    setSelectAllByCode(false);
}

void Frmfpxxlr::deleteCheckedRows()
{
    QList<qint64> ids;
    const int count = ui->lvwTable->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* row = ui->lvwTable->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            ids << row->data(0, Qt::UserRole).toLongLong();
    }
    if (!guarded([&] { store::deleteRecords(ids, fields().CurFileName); }))
        return;
    LoadRecords(fields().CurFileName);
}

QTreeWidgetItem* Frmfpxxlr::recordRowWithId(qint64 id) const
{
    const int position = fields().SelRow - 1;
    if (position >= 0 && position < ui->lvwTable->topLevelItemCount()
        && ui->lvwTable->topLevelItem(position)->data(0, Qt::UserRole).toLongLong() == id)
        return ui->lvwTable->topLevelItem(position);
    return nullptr;
}

qint64 Frmfpxxlr::wholeNumberOf(const QString& text) { return trimBlanks(text).toLongLong(); }

qint64 Frmfpxxlr::amountOf(const QString& text) { return amountFromText(text).value_or(0); }

} // namespace quillmark
