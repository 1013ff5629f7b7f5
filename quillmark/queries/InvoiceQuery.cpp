#include "quillmark/queries/InvoiceQuery.h"

#include "platform/database/Connection.h"
#include "platform/database/Recordset.h"

namespace quillmark {
namespace {

// The fields the query windows and exports read.
const QString kColumns = QStringLiteral(
    "ID, DateIssue, InvoiceCode, InvoiceNo, InvoiceState, Payer, AmountCharged, Issudby, SE, sl, PayeeNO");
const QString kOrder = QStringLiteral(" ORDER BY DateIssue, InvoiceNo, ID");

// Rows after the key in the result's order. NULL numbers sort first, so after a NULL number every
// row of the same time with a number follows.
QString afterKey(const InvoiceKey& key, QVariantList& values)
{
    values << key.dateIssue << key.dateIssue << key.dateIssue;
    if (key.invoiceNo.isNull()) {
        values << key.id;
        return QStringLiteral(" AND DateIssue >= ? AND (DateIssue > ? OR (DateIssue = ? AND (InvoiceNo IS NOT NULL OR ID > ?)))");
    }
    values << key.invoiceNo << key.invoiceNo << key.id;
    return QStringLiteral(" AND DateIssue >= ? AND (DateIssue > ? OR (DateIssue = ? AND "
                          "(InvoiceNo > ? OR (InvoiceNo = ? AND ID > ?))))");
}

} // namespace

InvoiceQuery::InvoiceQuery(InvoiceCriteria criteria) : m_criteria(std::move(criteria)) {}

QString InvoiceQuery::filter(QVariantList& values) const
{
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

InvoiceTotals InvoiceQuery::totals(database::Connection& connection) const
{
    QVariantList values;
    const QString sql = QStringLiteral("SELECT count(*) AS N, "
                                       "total(CAST(round(AmountCharged * 10000) AS INTEGER)) AS Amount, "
                                       "total(CAST(round(SE * 10000) AS INTEGER)) AS Tax FROM Invoice")
                        + filter(values);
    database::Recordset row;
    row.open(connection, sql, values);
    InvoiceTotals totals;
    totals.count = row.value(QStringLiteral("N")).toLongLong();
    totals.amount = qint64(row.value(QStringLiteral("Amount")).toDouble());
    totals.tax = qint64(row.value(QStringLiteral("Tax")).toDouble());
    return totals;
}

void InvoiceQuery::readPage(database::Connection& connection, database::Recordset& rows,
                            const std::optional<InvoiceKey>& after, int limit) const
{
    QVariantList values;
    QString sql = QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM Invoice") + filter(values);
    if (after)
        sql += afterKey(*after, values);
    sql += kOrder + QStringLiteral(" LIMIT ?");
    values << limit;
    if (rows.isOpen())
        rows.close();
    rows.open(connection, sql, values);
}

bool InvoiceQuery::forEachRow(database::Connection& connection,
                              const std::function<bool(const database::Recordset&)>& visit, int pageSize) const
{
    database::Recordset page;
    std::optional<InvoiceKey> after;
    for (;;) {
        readPage(connection, page, after, pageSize);
        if (page.recordCount() == 0)
            return true;
        for (page.moveFirst(); !page.eof(); page.moveNext()) {
            if (!visit(page))
                return false;
            after = keyOf(page);
        }
        if (page.recordCount() < pageSize)
            return true;
    }
}

InvoiceKey InvoiceQuery::keyOf(const database::Recordset& row)
{
    return {row.value(QStringLiteral("DateIssue")), row.value(QStringLiteral("InvoiceNo")),
            row.value(QStringLiteral("ID")).toLongLong()};
}

} // namespace quillmark
