#pragma once
// The record inputs of the entry window as the operator left them, and the record checks that turn
// them into a record or refuse them with the message and the input the window shows.
#include "platform/services/MessageService.h"
#include "quillmark/verification/VerificationRecord.h"

#include <QDate>
#include <QString>
#include <optional>

namespace quillmark {

// What the entry window's leave checks and the record checks share.
namespace record_entry {
inline const QString kAmountWrong = QStringLiteral("您输入的开票金额不合法，请检查后重新输入！");
inline const QString kTaxWrong = QStringLiteral("您输入的税额不合法，请检查后重新输入！");
inline const QString kFirstNumberWrong = QStringLiteral("您输入的发票起始号码有误，请检查后重新输入！");
constexpr int kNumberDigits = 8; // an invoice number's digits
} // namespace record_entry

struct RecordEntry
{
    QString type;        // 发票种类; "" when none is chosen
    QString result;      // 验旧结果
    QString code;        // 发票代码
    QString books;       // 本数
    QString copies;      // 份数
    QString firstNumber; // 起始号码
    QDate start;         // 开票日期起
    QDate end;           // 开票日期止
    QString amount;      // 开票金额
    QString tax;         // 税额
};

// The input a refusal sends the operator back to.
enum class EntryInput { None, Type, Result, Code, Books, Copies, FirstNumber, Start, Amount, Tax };

struct EntryRefusal
{
    QString message;
    QString title;
    services::MessageIcon icon = services::MessageIcon::Warning;
    EntryInput input = EntryInput::None; // None: the focus stays where it is
    bool selectText = false;             // the input's whole text is selected
    bool enableInput = false;            // the input is enabled first (an amount box a result disabled)
};

struct EntryReading
{
    std::optional<EntryRefusal> refusal;
    // When not refused: the record (ID 0) with its last number, and the texts the amount and tax
    // boxes keep (a result without amount empties them).
    VerificationRecord record;
    QString amountText;
    QString taxText;
};

// Runs the record checks in their order; the first that fails refuses the entry. A day after today
// is refused.
EntryReading readRecordEntry(const RecordEntry& entry, const QDate& today);

// The last number of a run of copies from the first number, or "" when it is no eight-digit invoice
// number.
QString runLastNumber(const QString& firstNumber, const QString& copies);

} // namespace quillmark
