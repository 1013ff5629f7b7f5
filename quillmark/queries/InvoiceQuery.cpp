/*
 * Builds the SQL over the Invoice table from the criteria and walks the result. filter appends its
 * values in the same order as its placeholders, and each query then appends its own values after
 * them. forEachRow reads the result in pages inside one read transaction, and each page resumes
 * after the key of the last row visited. forEachInvoiceWithItems reads invoices joined to their
 * item rows and groups consecutive rows with the same ID into one IssuedInvoice. totals sums
 * amount and tax without sorting.
 */
#include "quillmark/queries/InvoiceQuery.h"

#include "platform/database/Connection.h"
#include "platform/database/Recordset.h"
#include "platform/database/Statement.h"
#include "platform/database/Transaction.h"

namespace quillmark {
namespace {

// The fields the query windows and exports read.
const QString kColumns = QStringLiteral(
    "ID, DateIssue, InvoiceCode, InvoiceNo, InvoiceState, Payer, AmountCharged, Issudby, SE, sl, PayeeNO");
// ID comes last so that no two rows tie, which lets a key mark exactly one position in the order.
const QString kOrder = QStringLiteral(" ORDER BY DateIssue, InvoiceNo, ID");

// Rows after the key in the result's order. NULL numbers sort first, so after a NULL number every
// row of the same time with a number follows.
QString afterKey(const InvoiceKey& key, QVariantList& values)
{
    // One value for each of the three DateIssue placeholders, in both branches.
    values << key.dateIssue << key.dateIssue << key.dateIssue;
    // In SQL a comparison with NULL is never true, so a NULL number needs its own condition
    // instead of InvoiceNo > ?.
    if (key.invoiceNo.isNull()) {
        values << key.id;
        // The leading DateIssue >= ? is implied by the rest; it gives the first ordering column a
        // plain range.
        return QStringLiteral(" AND DateIssue >= ? AND (DateIssue > ? OR (DateIssue = ? AND (InvoiceNo IS NOT NULL OR ID > ?)))");
    }
    // For the key (t, "00000012", 40), the next rows are those with a later time, those at time t
    // with a number after "00000012", or number "00000012" with an ID above 40.
    values << key.invoiceNo << key.invoiceNo << key.id;
    return QStringLiteral(" AND DateIssue >= ? AND (DateIssue > ? OR (DateIssue = ? AND "
                          "(InvoiceNo > ? OR (InvoiceNo = ? AND ID > ?))))");
}

} // namespace

InvoiceQuery::InvoiceQuery(InvoiceCriteria criteria) : m_criteria(std::move(criteria)) {}

QString InvoiceQuery::filter(QVariantList& values) const
{
    // Rows with a NULL time are always left out; afterKey's time comparisons would never match
    // them, so paging could not reach past them.
    QString where = QStringLiteral(" WHERE ID > 0 AND DateIssue IS NOT NULL");
    if (m_criteria.issued) {
        where += QStringLiteral(" AND DateIssue BETWEEN ? AND ?");
        values << m_criteria.issued->first << m_criteria.issued->second;
    }
    if (m_criteria.rate) {
        where += QStringLiteral(" AND sl = ?");
        values << *m_criteria.rate;
    }
    if (m_criteria.numbers) {
        where += QStringLiteral(" AND InvoiceNo BETWEEN ? AND ?");
        values << m_criteria.numbers->first << m_criteria.numbers->second;
    }
    if (m_criteria.state) {
        where += QStringLiteral(" AND InvoiceState = ?");
        values << *m_criteria.state;
    }
    return where;
}

void InvoiceTotals::add(const QVariant& storedAmount, const QVariant& storedTax)
{
    // The count grows for every row, whatever the two values hold.
    ++count;
    amount.add(storedAmount);
    tax.add(storedTax);
}

QString InvoiceQuery::totalsSql(QVariantList& values) const
{
    // No ORDER BY: a total does not depend on order.
    return QStringLiteral("SELECT AmountCharged, SE FROM Invoice") + filter(values);
}

// The rows come in the order the index search finds them: nothing is sorted or held.
InvoiceTotals InvoiceQuery::totals(database::Connection& connection) const
{
    QVariantList values;
    // totalsSql fills values, so it must run before bind.
    database::Statement rows(connection.handle(), totalsSql(values));
    rows.bind(values);
    InvoiceTotals totals;
    while (rows.step())
        totals.add(rows.value(0), rows.value(1));
    return totals;
}

QString InvoiceQuery::pageSql(const QString& columns, const std::optional<InvoiceKey>& after, int limit,
                              QVariantList& values) const
{
    // The filter's values go first, then the key's, then the limit, matching the order of the
    // placeholders.
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Invoice") + filter(values);
    if (after)
        sql += afterKey(*after, values);
    values << limit;
    return sql + kOrder + QStringLiteral(" LIMIT ?");
}

void InvoiceQuery::readPage(database::Connection& connection, database::Recordset& rows,
                            const std::optional<InvoiceKey>& after, int limit) const
{
    QVariantList values;
    const QString sql = pageSql(kColumns, after, limit, values);
    // The reused recordset is closed before it opens the next page.
    if (rows.isOpen())
        rows.close();
    rows.open(connection, sql, values);
}

bool InvoiceQuery::forEachRow(database::Connection& connection,
                              const std::function<bool(const database::Recordset&)>& visit, int pageSize) const
{
    // One read transaction: every page sees the same data, and the file is locked once.
    database::Transaction reading(connection);
    database::Recordset page;
    std::optional<InvoiceKey> after;
    for (;;) {
        readPage(connection, page, after, pageSize);
        // An empty page ends the walk, including the read after a last page that happened to be
        // full.
        if (page.recordCount() == 0)
            return true;
        for (page.moveFirst(); !page.eof(); page.moveNext()) {
            // A visitor returning false stops the walk at once, and forEachRow returns false.
            if (!visit(page))
                return false;
            // The key moves after each visited row, so the next page starts just after the last
            // row seen.
            after = keyOf(page);
        }
        // A short page is the last one: with a page size of 100, 250 rows are read as 100, 100 and
        // 50 with no fourth read, while 200 rows take a third read that comes back empty.
        if (page.recordCount() < pageSize)
            return true;
    }
}

bool InvoiceQuery::forEachInvoiceWithItems(database::Connection& connection,
                                           const std::function<bool(const IssuedInvoice&)>& visit) const
{
    // Columns of the joined rows, by position.
    enum { Id, DateIssue, Code, Number, State, Payer, Amount, ItemKey, ItemName, Quantity, Price, ItemAmount };
    QVariantList values;
    // The filtered invoices become a subquery, so the filter's values are the only ones to bind.
    const QString invoices = QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM Invoice") + filter(values);
    // The rows are stepped one at a time and never held, so memory stays flat; the outer rows come
    // in index order, so only the rows of one issue time and number are sorted at a time.
    database::Transaction reading(connection);
    // LEFT JOIN keeps an invoice without items as one row whose item columns are NULL.
    database::Statement rows(connection.handle(),
                             QStringLiteral("SELECT p.ID, p.DateIssue, p.InvoiceCode, p.InvoiceNo, p.InvoiceState, "
                                            "p.Payer, p.AmountCharged, g.rowid, g.PLUName, g.Quanlity1, g.Price1, "
                                            "g.Amountcharge1 FROM (")
                                 + invoices
                                 + QStringLiteral(") AS p LEFT JOIN GeneralSales1_1 AS g ON g.InvoiceCode = "
                                                  "p.InvoiceCode AND g.InvoiceNo = p.InvoiceNo ORDER BY p.DateIssue, "
                                                  "p.InvoiceNo, p.ID, g.rowid"));
    rows.bind(values);
    IssuedInvoice invoice;
    bool more = rows.step();
    // Each pass starts on the first row of an invoice.
    while (more) {
        const qint64 id = rows.value(Id).toLongLong();
        invoice.dateIssue = rows.value(DateIssue);
        invoice.code = rows.value(Code).toString();
        invoice.number = rows.value(Number).toString();
        invoice.state = rows.value(State).toString();
        invoice.payer = rows.value(Payer).toString();
        invoice.amount = rows.value(Amount);
        // The same IssuedInvoice is reused, so the previous invoice's items are cleared first.
        invoice.items.clear();
        // The ORDER BY puts all rows with the same ID next to each other, so this loop takes every
        // row of one invoice. A NULL rowid is the joined row of an invoice without items, which
        // leaves items empty.
        for (; more && rows.value(Id).toLongLong() == id; more = rows.step())
            if (!rows.value(ItemKey).isNull())
                invoice.items.push_back({rows.value(ItemName).toString(), rows.value(Quantity), rows.value(Price),
                                         rows.value(ItemAmount)});
        // A visitor returning false stops the walk, and the function returns false.
        if (!visit(invoice))
            return false;
    }
    return true;
}

InvoiceKey InvoiceQuery::keyOf(const database::Recordset& row)
{
    // The key's three fields are the three ordering columns, read from the current row.
    return {row.value(QStringLiteral("DateIssue")), row.value(QStringLiteral("InvoiceNo")),
            row.value(QStringLiteral("ID")).toLongLong()};
}

} // namespace quillmark
