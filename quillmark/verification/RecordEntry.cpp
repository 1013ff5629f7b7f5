/*
 * Checks a RecordEntry of typed texts against a fixed, ordered list of rules and, when every rule
 * passes, turns it into a VerificationRecord. readRecordEntry stops at the first rule that refuses
 * and returns that rule's refusal: its message, title, icon, the input to focus and two flags.
 * Otherwise it blanks amount and tax for a result that carries none, refuses an amount or tax that
 * is not an amount, and fills the record with trimmed texts, parsed counts, a zero-padded first
 * number and the last number computed from it. The rule list is built once and shared by every
 * call.
 */
#include "quillmark/verification/RecordEntry.h"

#include "quillmark/common/Blanks.h"
#include "quillmark/common/MGLOBALFUNCTION.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/Money.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace quillmark {
namespace {

using services::MessageIcon;

const QString kWarning = QStringLiteral("警告");
constexpr qint64 kMaxBooks = 2147483647; // BS is a 32-bit number

// Backspace characters are let through as if they were digits; digitsNumber skips them.
bool isDigitOrBackspace(QChar c) { return (c >= u'0' && c <= u'9') || c == QChar(8); }

bool holdsNonDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !isDigitOrBackspace(c); });
}

// Digits without Backspace characters, as a number; nothing beyond the limit.
std::optional<qint64> digitsNumber(const QString& text, qint64 limit)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c == QChar(8))
            continue;
        // Each step checks both value * 10 and the added digit for 64-bit overflow, then the
        // limit. With the books limit, "2147483648" ends over the limit and gives nothing. The
        // text is assumed to hold only digits and Backspaces, and empty text gives 0.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c.unicode() - u'0', &value)
            || value > limit)
            return std::nullopt;
    }
    return value;
}

bool readsAsAmount(const QString& text) { return Money::read(text, kEnteredAmount).isRead(); }

// Blank text is zero; the text has passed readsAsAmount otherwise.
qint64 amountOrZero(const QString& text) { return Money::read(text, kEnteredAmount).value.units(); }

struct RecordCheck
{
    // Also gets today, which only the future-date rule uses.
    std::function<bool(const RecordEntry&, const QDate& today)> refuses;
    EntryRefusal refusal;
};

// The checks in the order the operator meets them.
const std::vector<RecordCheck>& recordChecks()
{
    using E = const RecordEntry&;
    using D = const QDate&;
    const MessageIcon exclamation = MessageIcon::Warning;
    // Built once on first use. Books may be blank, but otherwise must be digits within 32 bits;
    // copies must be non-blank digits; the first number must be non-blank. Later rules cover dates
    // in the future, a reversed range, a range that spans two months, and an amount missing where
    // the result needs one.
    static const std::vector<RecordCheck> checks = {
        {[](E e, D) { return e.type.isEmpty(); },
         {QStringLiteral("请选择发票种类！"), kHint, exclamation, EntryInput::Type, false, false}},
        {[](E e, D) { return e.result.isEmpty(); },
         {QStringLiteral("请选择验旧结果！"), kHint, exclamation, EntryInput::Result, false, false}},
        {[](E e, D) { return e.code.isEmpty(); },
         {QStringLiteral("请选择发票代码！"), kHint, exclamation, EntryInput::Code, false, false}},
        {[](E e, D) { return !isBlank(e.books) && (holdsNonDigit(e.books) || !digitsNumber(e.books, kMaxBooks)); },
         {QStringLiteral("您输入的本数有误，请检查后重新输入！"), kHint, exclamation, EntryInput::Books, true, false}},
        {[](E e, D) { return isBlank(e.copies); },
         {QStringLiteral("请输入发票份数！"), kHint, exclamation, EntryInput::Copies, false, false}},
        {[](E e, D) { return holdsNonDigit(e.copies); },
         {QStringLiteral("您输入的发票份数有误，请检查后重新输入！"), kHint, exclamation, EntryInput::Copies, true, false}},
        {[](E e, D) { return isBlank(e.firstNumber); },
         {QStringLiteral("请输入发票起始号码！"), kHint, exclamation, EntryInput::FirstNumber, false, false}},
        // The last number is computed here from the first number and the copies, so it is never stale.
        {[](E e, D) {
             // The first number is zero-padded before the last number is computed; an empty result
             // from runLastNumber refuses the entry.
             return holdsNonDigit(e.firstNumber)
                    || runLastNumber(PadLeftZeros(e.firstNumber, record_entry::kNumberDigits), e.copies).isEmpty();
         },
         {record_entry::kFirstNumberWrong, kHint, exclamation, EntryInput::FirstNumber, true,
          false}},
        {[](E e, D today) { return e.start > today || e.end > today; },
         {QStringLiteral("起止日期不能大于当前日期！"), kWarning, exclamation, EntryInput::None, false, false}},
        {[](E e, D) { return e.start > e.end; },
         {QStringLiteral("起始日期不能大于截止日期！"), kHint, MessageIcon::Information, EntryInput::Start, false, false}},
        {[](E e, D) { return e.start.toString(QStringLiteral("yyyyMM")) != e.end.toString(QStringLiteral("yyyyMM")); },
         {QStringLiteral("起始日期和截止日期必须在同一个月份，请重新选择！"), kWarning, exclamation, EntryInput::None, false,
          false}},
        {[](E e, D) { return !resultCarriesNoAmount(e.result) && isBlank(e.amount); },
         {QStringLiteral("请输入开票金额！"), kHint, exclamation, EntryInput::Amount, false, true}},
    };
    return checks;
}

// A result without amount empties a box that holds more than blanks.
QString keptAmountText(const QString& text, const QString& result)
{
    return resultCarriesNoAmount(result) && !isBlank(text) ? QString() : text;
}

} // namespace

QString runLastNumber(const QString& firstNumber, const QString& copies)
{
    // EndNumber gets local copies, so the caller's strings stay as they are.
    QString start = firstNumber;
    QString count = copies;
    const QString last = EndNumber(start, count);
    // Only a result of exactly kNumberDigits characters that does not start with '-' counts as a
    // last number; anything else gives empty text.
    return last.size() == record_entry::kNumberDigits && !last.startsWith(u'-') ? last : QString();
}

EntryReading readRecordEntry(const RecordEntry& entry, const QDate& today)
{
    EntryReading reading;
    // The first rule that refuses wins, so the operator sees one message at a time, in list order.
    for (const RecordCheck& check : recordChecks()) {
        if (check.refuses(entry, today)) {
            reading.refusal = check.refusal;
            return reading;
        }
    }
    // For a result without amount, typed amount and tax texts are emptied before they are read.
    reading.amountText = keptAmountText(entry.amount, entry.result);
    reading.taxText = keptAmountText(entry.tax, entry.result);
    // An amount or tax typed but not yet left is read here; one that is no amount is refused.
    const std::pair<QString, EntryInput> amounts[] = {{reading.amountText, EntryInput::Amount},
                                                      {reading.taxText, EntryInput::Tax}};
    // Amount is checked before tax, so only the amount's message shows when both are wrong.
    for (const auto& [text, input] : amounts) {
        if (!isBlank(text) && !readsAsAmount(text)) {
            reading.refusal = EntryRefusal{input == EntryInput::Amount ? record_entry::kAmountWrong : record_entry::kTaxWrong,
                                           kHint, MessageIcon::Warning, input, true, true};
            return reading;
        }
    }
    VerificationRecord& record = reading.record;
    record.type = trimBlanks(entry.type);
    record.result = trimBlanks(entry.result);
    record.code = trimBlanks(entry.code);
    // Blank books become 0; otherwise the books rule already confirmed the digits fit within the
    // limit.
    record.books = isBlank(entry.books) ? 0 : *digitsNumber(entry.books, kMaxBooks);
    record.copies = *digitsNumber(entry.copies, std::numeric_limits<qint64>::max());
    record.firstNumber = PadLeftZeros(trimBlanks(entry.firstNumber), record_entry::kNumberDigits);
    // Uses the padded first number, matching how the first-number rule checked it.
    record.lastNumber = runLastNumber(record.firstNumber, entry.copies);
    record.start = entry.start;
    record.end = entry.end;
    // Blank text, including text emptied above, becomes zero.
    record.amount = amountOrZero(reading.amountText);
    record.tax = amountOrZero(reading.taxText);
    return reading;
}

} // namespace quillmark
