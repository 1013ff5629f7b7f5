// The invoice query on its own: its totals, its keyset pages and its invoices with their lines.
#include "quillmark/queries/InvoiceQuery.h"

#include "tests/quillmark/queries/QueryFixture.h"
#include "tests/quillmark/queries/TotalsReference.h"

#include "platform/database/Recordset.h"
#include "quillmark/queries/QueryFields.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using query_testing::InvoiceRow;
using quillmark::InvoiceCriteria;
using quillmark::InvoiceQuery;

// The units of a sum that is known.
qint64 units(const quillmark::MoneyTotal& sum)
{
    // Records a failure when the sum is unknown, then falls back to a default Money, so the read
    // never touches an empty optional.
    EXPECT_TRUE(sum.value().has_value());
    return sum.value().value_or(quillmark::Money()).units();
}

class InvoiceQueryTest : public query_testing::QueryFixture
{
protected:
    // Rows that tie on issue time, on time and number, and rows without a number, so that a page
    // can end inside every kind of tie. Verification records carry no issue time.
    void addTies()
    {
        const QString morning = QStringLiteral("2026-12-01T08:00:00");
        // Six rows at one instant. Two share number 00000002 and two get an empty number, which
        // the next statement turns into NULL.
        for (const QString& number : {QStringLiteral("00000002"), QString(), QStringLiteral("00000001"),
                                      QStringLiteral("00000002"), QString(), QStringLiteral("00000003")})
            addInvoice({morning, "144001", number, "正常", "甲", 1.0, "张三", 0.0, "13%", "P1"});
        // NULL numbers make the pages handle NULL keys. In SQLite's ascending order NULLs come
        // before every number.
        db().execute(QStringLiteral("UPDATE Invoice SET InvoiceNo = NULL WHERE InvoiceNo = ''"));
        // One second before the tied group, so this row comes first.
        addInvoice({"2026-12-01T07:59:59", "144001", "00000009", "正常", "乙", 1.0, "张三", 0.0, "13%", "P1"});
        // Midnight of the next day with the smallest number, so issue time outranks number in the
        // order.
        addInvoice({"2026-12-02T00:00:00", "144001", "00000000", "正常", "丙", 1.0, "张三", 0.0, "13%", "P1"});
        // A verification record with no issue date, left out of every result, so eight of the nine
        // rows are expected.
        db().execute(QStringLiteral("INSERT INTO Invoice (FPZL, FPQH, KPJE) VALUES ('普通', '00000004', 9)"));
    }
    // Every row's ID in the result's order, read in one statement.
    QList<qint64> expectedOrder()
    {
        // The reference order is issue time, then number, then ID, which breaks complete ties. It
        // is read in one statement, with no paging, and skips rows without an issue date.
        database::Recordset rows;
        rows.open(db(), QStringLiteral("SELECT ID FROM Invoice WHERE DateIssue IS NOT NULL "
                                       "ORDER BY DateIssue, InvoiceNo, ID"));
        QList<qint64> ids;
        for (; !rows.eof(); rows.moveNext())
            ids << rows.value(0).toLongLong();
        return ids;
    }
    // forEachRow reads pageSize rows at a time. The visit returns true to keep walking, and the
    // call must itself answer true once the walk ends.
    QList<qint64> visitedIds(const InvoiceQuery& query, int pageSize)
    {
        QList<qint64> ids;
        EXPECT_TRUE(query.forEachRow(
            db(),
            [&](const database::Recordset& row) {
                ids << row.value(QStringLiteral("ID")).toLongLong();
                return true;
            },
            pageSize));
        return ids;
    }
};

TEST_F(InvoiceQueryTest, PagesOfAnySizeVisitEveryRowOnceInOrderAcrossTies)
{
    addTies();
    const QList<qint64> expected = expectedOrder();
    ASSERT_EQ(expected.size(), 8);
    // Sizes 1, 2, 3 and 7 make pages end inside the ties. Size 8 equals the row count and 9
    // exceeds it, so both a full and a short last page are covered.
    for (int pageSize : {1, 2, 3, 7, 8, 9}) {
        SCOPED_TRACE(pageSize);
        EXPECT_EQ(visitedIds(InvoiceQuery(), pageSize), expected);
    }
    // The window's pages: each read after the key of the last row it showed.
    const InvoiceQuery query;
    database::Recordset page;
    QList<qint64> shown;
    std::optional<quillmark::InvoiceKey> after;
    // Four reads of three cover the eight rows as 3, 3 and 2, and the fourth read comes back
    // empty.
    for (int read = 0; read < 4; ++read) {
        query.readPage(db(), page, after, 3);
        for (page.moveFirst(); !page.eof(); page.moveNext()) {
            shown << page.value(QStringLiteral("ID")).toLongLong();
            // The key of the last row shown is where the next read starts, so a key that lost a
            // tie member would drop or repeat a row.
            after = InvoiceQuery::keyOf(page);
        }
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(InvoiceQueryTest, TotalsCountIssuedInvoicesAndSumEachValueToFourDecimals)
{
    // At four decimals 12.34567 reads as 12.3457 and 1.00004 as 1.0000, giving 123457 and 10000
    // units.
    addInvoice({"2026-12-01T08:00:00", "144001", "00000001", "正常", "甲", 12.34567, "张三", 1.00004, "13%", "P1"});
    // A refund's negative amount and tax are summed as they are.
    addInvoice({"2026-12-01T09:00:00", "144001", "00000002", "退票", "乙", -2.5, "张三", -0.3, "13%", "P1"});
    // Null amount and tax add nothing, but the row is still counted.
    addInvoice({"2026-12-01T10:00:00", "144001", "00000003", "废票", QVariant(), QVariant(), "张三", QVariant(), "0", "P1"});
    // No issue date, so this row is neither counted nor summed.
    db().execute(QStringLiteral("INSERT INTO Invoice (FPZL, FPQH, KPJE, SE) VALUES ('普通', '00000004', 9, 1)"));
    const quillmark::InvoiceTotals all = InvoiceQuery().totals(db());
    EXPECT_EQ(all.count, 3);
    EXPECT_EQ(units(all.amount), 123457 - 25000);
    EXPECT_EQ(units(all.tax), 10000 - 3000);

    // A state that no row has yields a zero count and zero sums, not unknown sums.
    InvoiceCriteria none;
    none.state = QStringLiteral("无此状态");
    const quillmark::InvoiceTotals empty = InvoiceQuery(none).totals(db());
    EXPECT_EQ((std::vector<qint64>{empty.count, units(empty.amount), units(empty.tax)}), (std::vector<qint64>{0, 0, 0}));
}

// The amount and tax of each row to store, and the expected sums in units, or none when the totals
// must refuse them.
struct SumsCase
{
    const char* name;
    std::vector<std::pair<QVariant, QVariant>> amountAndTax;
    std::optional<std::pair<qint64, qint64>> sums; // none: beyond the range
};

TEST_F(InvoiceQueryTest, TotalsAreExactOrRefusedBeyondTheRange)
{
    // In units of ten-thousandths, 9e14 + 2.2e13 is 9.22e18, just under the largest qint64, about
    // 9.223e18; 2.4e13 more passes it. A single 9.5e14 or the text 1e15 already exceeds that range
    // on its own.
    const std::vector<SumsCase> cases = {
        {"exact where a floating-point sum loses the cents", {{9e14, 1.0}, {0.01, 0.0}, {-9e14, 0.0}}, {{100, 10000}}},
        {"large amounts that still add up", {{9e14, 0.0}, {2.2e13, 0.0}}, {{9220000000000000000, 0}}},
        {"just past the range", {{9e14, 0.0}, {2.4e13, 0.0}}, std::nullopt},
        {"two amounts past the range", {{8e14, 1.0}, {8e14, 1.0}}, std::nullopt},
        {"a tax sum past the range", {{1.0, 8e14}, {1.0, 8e14}}, std::nullopt},
        {"a negative sum past the range", {{-8e14, 0.0}, {-8e14, 0.0}}, std::nullopt},
        {"one amount beyond what is stored exactly", {{9.5e14, 0.0}}, std::nullopt},
        {"one numeric text beyond it", {{QStringLiteral("1e15"), 0.0}}, std::nullopt},
    };
    for (const SumsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table.
        db().execute(QStringLiteral("DELETE FROM Invoice"));
        int number = 0;
        for (const auto& [amount, tax] : c.amountAndTax)
            addInvoice({"2026-12-01T08:00:00", "144001", QString::number(++number), "正常", "甲", amount, "张三", tax,
                        "13%", "P1"});
        const quillmark::InvoiceTotals totals = InvoiceQuery().totals(db());
        EXPECT_EQ(totals.count, qint64(c.amountAndTax.size()));
        // The count is reported even when the sums are refused.
        EXPECT_EQ(totals.sumsInRange(), c.sums.has_value());
        if (c.sums) {
            EXPECT_EQ(units(totals.amount), c.sums->first);
            EXPECT_EQ(units(totals.tax), c.sums->second);
        }
    }
}

// Rows to store, how many times to store them, and, when the case pins them, the texts the window
// must show for each total.
struct EdgeCase
{
    const char* name;
    std::vector<std::pair<QVariant, QVariant>> amountAndTax;
    int times; // each row stored this many times
    const char* amountShown; // the 营业额 expected, when the case pins it; nullptr otherwise
    const char* taxShown = nullptr; // the 税额 likewise
};

TEST_F(InvoiceQueryTest, TotalsAreTheRowsReadAsMoneyAndAddedExactly)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // The tax from the reference helper, repeated 1, 3 and 1000 times below, so that rounding each
    // row to four decimals, and not one floating-point sum, decides the shown totals.
    const double tax = totals_reference::floatingPointTax();
    // Every case is compared with rowsSum, which reads the same rows on its own. Cases with a null
    // shown text are checked only against that reference. For example, 9999999999999.99 taken 13
    // times gives 129999999999999.87.
    const std::vector<EdgeCase> cases = {
        {"the form's largest amount, 13 times", {{9999999999999.99, 0.0}}, 13, "129999999999999.87"},
        // Each row reads 0.1234 (half to even) and shows 0.12; the sum is 12.345 exactly.
        {"a fifth decimal rounds half to even, 100 times", {{0.12345, 0.00015}}, 100, "12.35"},
        {"the edge table", totals_reference::edgeAmountsAndTaxes(), 1, nullptr},
        {"the edge table, 3 times", totals_reference::edgeAmountsAndTaxes(), 3, nullptr},
        {"the largest stored amounts", {{9e14, -9e14}, {-9e14, 9e14}, {0.00005, 0.0}}, 1, "0.00"},
        {"NULL and texts that are no number add nothing", {{QVariant(), QStringLiteral("12abc")},
                                                          {QStringLiteral("inf"), QVariant()}, {1.5, 0.5}}, 1, "1.50"},
        {"an infinite amount", {{infinity, 0.0}, {1.0, 0.0}}, 1, nullptr},
        {"a tax just beyond 9e14", {{1.0, 9.000000000000001e14}}, 1, nullptr},
        {"a floating-point tax", {{1.0, tax}}, 1, "1.00", "0.03"},
        {"three floating-point taxes: 0.104999999999999988", {{1.0, tax}}, 3, "3.00", "0.10"},
        {"a thousand of them: 34.999999999999996", {{1.0, tax}}, 1000, "1000.00", "35.00"},
        {"a NaN tax is stored as NULL", {{1.0, std::nan("")}, {1.0, 1.5}}, 1, "2.00", "1.50"},
        {"a text of 9 and a NUL is no number", {{1.0, QStringLiteral("9\0")}, {1.0, 1.5}}, 1, "2.00", "1.50"},
        {"a tax of 1e16", {{1.0, 1e16}, {1.0, 1.5}}, 1, nullptr},
        {"a negative infinite tax", {{1.0, -infinity}, {1.0, 1.5}}, 1, nullptr},
        {"an integer tax near 2^53, beyond the units' range", {{1.0, qlonglong(9007199254740993)}}, 1, nullptr},
        {"the smallest doubles", {{5e-324, -5e-324}, {1e-300, 1e-300}}, 1, "0.00", "0.00"},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("DELETE FROM Invoice"));
        int number = 0;
        for (int time = 0; time < c.times; ++time)
            for (const auto& [amount, tax] : c.amountAndTax)
                addInvoice({"2026-12-01T08:00:00", "144001", QString::number(++number), "正常", "甲", amount, "张三", tax,
                            "13%", "P1"});
        const quillmark::InvoiceTotals totals = InvoiceQuery().totals(db());
        // The reference sum of the same rows, computed apart from the query's own SQL.
        const totals_reference::RowsSum rows = totals_reference::rowsSum(db(), InvoiceQuery());
        EXPECT_EQ(totals.count, rows.rows);
        // Both sides must agree on whether the sums fit. A disagreement ends the test, since the
        // value comparisons below would mean nothing.
        ASSERT_EQ(totals.sumsInRange(), rows.inRange());
        // The exact sums, and as the window shows them.
        EXPECT_EQ(totals.amount.decimalText().toStdString(), rows.amount.exact().toStdString());
        EXPECT_EQ(totals.tax.decimalText().toStdString(), rows.tax.exact().toStdString());
        // totalText is the two-decimal form the window shows.
        EXPECT_EQ(quillmark::totalText(totals.amount).toStdString(), rows.amount.shown().toStdString());
        EXPECT_EQ(quillmark::totalText(totals.tax).toStdString(), rows.tax.shown().toStdString());
        // Sums out of range have no units to compare.
        if (!rows.inRange())
            continue;
        EXPECT_EQ(units(totals.amount), rows.amount.value()->units());
        EXPECT_EQ(units(totals.tax), rows.tax.value()->units());
        if (c.amountShown) {
            EXPECT_EQ(quillmark::totalText(totals.amount).toStdString(), c.amountShown);
        }
        if (c.taxShown) {
            EXPECT_EQ(quillmark::totalText(totals.tax).toStdString(), c.taxShown);
        }
    }
}

// The totals seek their rows through the index on issue time and number and take them as they come:
// nothing is sorted or held.
TEST_F(InvoiceQueryTest, TotalsOfIssueDaysSeekTheirRowsThroughTheIssueIndexAndHoldNone)
{
    addTies();
    InvoiceCriteria days;
    // Two whole issue days. The second set of criteria adds a rate, a number range and a state on
    // top of the same days.
    days.issued = {{QDate(2026, 12, 1), QTime(0, 0)}, {QDate(2026, 12, 2), QTime(23, 59, 59)}};
    InvoiceCriteria everything = days;
    everything.rate = QStringLiteral("13%");
    everything.numbers = {QStringLiteral("00000001"), QStringLiteral("00000009")};
    everything.state = QStringLiteral("正常");
    const auto column = [&](const QString& sql, const QVariantList& values, const QString& name) {
        database::Recordset rows;
        rows.open(db(), sql, values);
        QStringList texts;
        for (; !rows.eof(); rows.moveNext())
            texts << rows.text(name);
        return texts;
    };
    for (const InvoiceCriteria& criteria : {days, everything}) {
        QVariantList values;
        const QString sql = InvoiceQuery(criteria).totalsSql(values);
        // The plan must be a single search of the issue index with a range on DateIssue: no full
        // scan and no second step.
        const QStringList plan = column(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values, QStringLiteral("detail"));
        SCOPED_TRACE(plan.join(QStringLiteral(" | ")).toStdString());
        ASSERT_EQ(plan.size(), 1);
        EXPECT_EQ(plan[0],
                  QStringLiteral("SEARCH TABLE Invoice USING INDEX InvoiceByIssue (DateIssue>? AND DateIssue<?)"));
        // No ephemeral table and no sorter in the compiled program, so the rows are neither
        // collected nor sorted.
        const QStringList program = column(QStringLiteral("EXPLAIN ") + sql, values, QStringLiteral("opcode"));
        EXPECT_FALSE(program.contains(QStringLiteral("OpenEphemeral")));
        EXPECT_FALSE(program.contains(QStringLiteral("SorterOpen")));
    }
}

TEST_F(InvoiceQueryTest, EachInvoiceCarriesTheLinesOfItsCodeAndNumberInStoredOrder)
{
    addInvoice({"2026-12-01T08:00:00", "144001", "00000001", "正常", "甲", 30.0, "张三", 3.9, "13%", "P1"});
    addInvoice({"2026-12-01T09:00:00", "144001", "00000002", "废票", QVariant(), 0.0, "张三", 0.0, "13%", "P1"});
    addInvoice({"2026-12-01T10:00:00", "044002", "00000001", "正常", "乙", 5.0, "张三", 0.65, "13%", "P1"});
    addItem("144001", "00000001", "钢笔", 2, 10, 20);
    // Lines are matched on code and number together, so this line belongs only to the 044002
    // invoice.
    addItem("044002", "00000001", "信封", 1, 5, 5); // same number, another code
    // Stored after the other code's line, yet listed second for its own invoice, so lines keep
    // their stored order.
    addItem("144001", "00000001", "墨水", 1, 10, 10);
    // No invoice has this number, so the line is never reported.
    addItem("144001", "00000099", "无主", 1, 1, 1);

    QStringList seen;
    EXPECT_TRUE(InvoiceQuery().forEachInvoiceWithItems(db(), [&](const quillmark::IssuedInvoice& invoice) {
        QStringList names;
        for (const quillmark::ItemLine& line : invoice.items)
            names << line.name + QLatin1Char('x') + line.quantity.toString();
        seen << invoice.code + QLatin1Char('/') + invoice.number + QLatin1Char(':') + names.join(QLatin1Char(','))
                    + QLatin1Char('|') + invoice.payer;
        return true;
    }));
    // The second invoice has no lines and a null payer, which shows as empty. Invoices come in
    // issue order and are not grouped by code.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("144001/00000001:钢笔x2,墨水x1|甲"), QStringLiteral("144001/00000002:|"),
                                 QStringLiteral("044002/00000001:信封x1|乙")}));
}

TEST_F(InvoiceQueryTest, AVisitAnsweringFalseStopsTheWalk)
{
    addManyInvoices(5);
    addItem("144001", "00000001", "钢笔", 1, 1, 1);
    int rows = 0;
    // With page size 2 the visit answers false on its third row, in the middle of the second page,
    // so forEachRow stops and answers false.
    EXPECT_FALSE(InvoiceQuery().forEachRow(db(), [&](const database::Recordset&) { return ++rows < 3; }, 2));
    EXPECT_EQ(rows, 3);
    int invoices = 0;
    // The same for invoices: the second one answers false, and no third is visited.
    EXPECT_FALSE(InvoiceQuery().forEachInvoiceWithItems(db(), [&](const quillmark::IssuedInvoice&) { return ++invoices < 2; }));
    EXPECT_EQ(invoices, 2);
}

} // namespace
