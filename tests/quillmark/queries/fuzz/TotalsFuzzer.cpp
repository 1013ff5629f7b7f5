// Fuzz target: the query's totals against the rows they sum. The input is read as invoices: a byte
// giving how many times the invoice is stored (1 to 128, at most 256 invoices in all), then its
// amount and its tax, each a kind byte (its high bit the sign) and eight bytes: NULL, any double,
// cents up to the form's largest amount, five decimals, units near 2^53 and near 2^39 x 10^4, an
// integer, a decimal text, a short text that may spell no number, the largest stored amount, or a
// tax computed in floating point (an amount in cents times a rate in hundredths).
// The statement's count and sums must equal the rows' as the reference adds them (each value's
// decimal, digit by digit), exactly, in the units and as shown; and each value as the windows read
// it (Money's stored reading) must equal the reference's. A difference is printed and aborts, as a
// fuzz target fails.
#include "tests/quillmark/queries/TotalsReference.h"

#include "platform/database/Connection.h"
#include "platform/database/Transaction.h"
#include "quillmark/common/ShippedSchema.h"
#include "quillmark/queries/QueryFields.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The input, read front to back; past its end every byte is 0.
class InputBytes
{
public:
    InputBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint64_t word()
    {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value |= uint64_t(byte()) << (8 * i);
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

constexpr int kMostRows = 256;

// "%d.%05d" of a number of hundred-thousandths, with blanks around it when asked.
QString fiveDecimalsText(qint64 units, bool blanks)
{
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    const QString text = QStringLiteral("%1%2.%3")
                             .arg(units < 0 ? QStringLiteral("-") : QString())
                             .arg(magnitude / 100000)
                             .arg(magnitude % 100000, 5, 10, QLatin1Char('0'));
    return blanks ? u' ' + text + u' ' : text;
}

double realOf(uint64_t bits)
{
    double value = 0;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One value: a kind byte (its high bit the sign) and eight bytes of payload.
QVariant storedValue(InputBytes& input)
{
    const uint8_t kind = input.byte();
    const uint64_t word = input.word();
    const bool negative = (kind & 0x80) != 0;
    const double sign = negative ? -1.0 : 1.0;
    switch ((kind & 0x7f) % 11) {
    case 0:
        return QVariant();
    case 1: // any double: NaN is stored as NULL, infinities and huge values as they are
        return realOf(word);
    case 2: // cents, up to the form's largest amount 9999999999999.99
        return sign * double(word % 1000000000000000) / 100.0;
    case 3: // five decimals, so that halves at the fifth are frequent
        return sign * double(word % 100000000000000000) / 100000.0;
    case 4: // units near 2^53
        return sign * double((qint64(1) << 53) + qint64(int16_t(word))) / 10000.0;
    case 5: // units near 2^39 x 10^4, where doubles come to lie a unit apart
        return sign * double(qint64(5497558138880000) + qint64(int32_t(word))) / 10000.0;
    case 6: // an integer of any size
        return qlonglong(int64_t(word) >> (word % 64));
    case 7: // a decimal text, which the REAL column stores as the double it reads as
        return fiveDecimalsText(qint64(word % 100000000000000000) * (negative ? -1 : 1), (word & 1) != 0);
    case 8: { // a short text of number characters and NUL, which may spell no number
        static const char kChars[] = {'0', '1', '2', '5', '9', '.', '-', '+', 'e', ' ', 'i', 'n', 'f', '\0'};
        constexpr uint64_t kCount = sizeof kChars;
        QString text;
        for (uint64_t rest = word; rest != 0 && text.size() < 12; rest /= kCount)
            text += QLatin1Char(kChars[rest % kCount]);
        return text;
    }
    case 9: // the largest stored amounts
        return sign * 9e14 * (word % 2 == 0 ? 1.0 : 1.0000000000000002);
    default: // a tax computed in floating point: 0.35 x 0.1 is 0.034999999999999996
        return sign * (double((word & 0xffffffffff) % 10000000000) / 100.0) * (double((word >> 40) % 100) / 100.0);
    }
}

database::Connection& emptyDatabase()
{
    static QTemporaryDir folder;
    static database::Connection connection;
    if (!connection.isOpen()) {
        const QString path = folder.filePath(QStringLiteral("totals.db"));
        QFile file(path);
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot make the database file\n");
            std::abort();
        }
        file.close();
        connection.open(path, QByteArrayLiteral("FUZZKEY"));
        connection.executeScript(quillmark::shippedSchemaSql());
    }
    return connection;
}

QString describe(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    return QString::fromLatin1(value.typeName()) + QStringLiteral(" '") + value.toString() + u'\'';
}

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "totals fuzz: %s\n", what.toUtf8().constData());
    std::abort();
}

// Each row as the windows read it agrees with the reference.
bool readsAsTheReference(const QVariant& stored)
{
    const std::optional<qint64> reference = totals_reference::storedUnits(stored);
    const quillmark::Money::Reading reading = quillmark::Money::readStored(stored);
    if (!reference)
        return reading.status == quillmark::NumberRead::OutOfRange;
    return reading.status != quillmark::NumberRead::OutOfRange && reading.value.units() == *reference;
}

// A sum of the statement against the rows': known alike, the same exact decimal, units and text.
void compareSums(const char* column, const quillmark::MoneyTotal& sum, const totals_reference::ColumnSum& expected)
{
    const std::optional<quillmark::Money> value = sum.value();
    const std::optional<quillmark::Money> expectedValue = expected.value();
    const auto units = [](const std::optional<quillmark::Money>& money) {
        return money ? QString::number(money->units()) : QStringLiteral("none");
    };
    if (sum.decimalText() != expected.exact() || units(value) != units(expectedValue)
        || quillmark::totalText(sum) != expected.shown())
        fail(QStringLiteral("the %1 sum is %2 (units %3, shown \"%4\"), the rows' %5 (units %6, shown \"%7\")")
                 .arg(QLatin1String(column), sum.decimalText(), units(value), quillmark::totalText(sum),
                      expected.exact(), units(expectedValue), expected.shown()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    database::Connection& connection = emptyDatabase();
    database::Transaction rows(connection); // rolled back: every input starts from no invoices
    InputBytes input(data, size);
    int stored = 0;
    while (!input.atEnd() && stored < kMostRows) {
        const int times = 1 + input.byte() % 128;
        const QVariant amount = storedValue(input);
        const QVariant tax = storedValue(input);
        for (int time = 0; time < times && stored < kMostRows; ++time, ++stored)
            connection.execute(QStringLiteral("INSERT INTO Invoice (DateIssue, InvoiceNo, AmountCharged, SE) "
                                              "VALUES ('2026-12-01T08:00:00', ?, ?, ?)"),
                               {QString::number(stored), amount, tax});
    }

    const quillmark::InvoiceQuery query;
    const quillmark::InvoiceTotals totals = query.totals(connection);
    totals_reference::RowsSum expected;
    query.forEachRow(connection, [&](const database::Recordset& row) {
        const QVariant amount = row.value(QStringLiteral("AmountCharged"));
        const QVariant tax = row.value(QStringLiteral("SE"));
        for (const QVariant& value : {amount, tax})
            if (!readsAsTheReference(value))
                fail(QStringLiteral("the stored value %1 reads otherwise than its text").arg(describe(value)));
        expected.add(amount, tax);
        return true;
    });
    if (totals.count != expected.rows)
        fail(QStringLiteral("%1 rows counted, %2 read").arg(totals.count).arg(expected.rows));
    if (totals.sumsInRange() != expected.inRange())
        fail(QStringLiteral("the sums are %1 but the rows' are %2")
                 .arg(totals.sumsInRange() ? QStringLiteral("known") : QStringLiteral("not known"),
                      expected.inRange() ? QStringLiteral("in range") : QStringLiteral("not")));
    compareSums("amount", totals.amount, expected.amount);
    compareSums("tax", totals.tax, expected.tax);
    return 0;
}
