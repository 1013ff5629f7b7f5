#pragma once
// The issued invoices (table Invoice in its per-invoice layout) that meet a set of criteria, in
// the order issue date, invoice number, ID. The result is never held whole: its count and totals
// are added up as one statement steps through its amounts and taxes, and its rows are read a page
// at a time, each page starting after the key of the last row read (keyset paging), so memory stays
// flat however large it is.
// Verification records (rows without an issue date) never belong to a result. Every value is a
// bound parameter.
#include "quillmark/common/Money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace database {
class Connection;
class Recordset;
} // namespace database

namespace quillmark {

struct InvoiceCriteria
{
    // Issue time from first through last, both included.
    std::optional<std::pair<QDateTime, QDateTime>> issued;
    std::optional<QString> rate;                          // sl
    std::optional<std::pair<QString, QString>> numbers;   // InvoiceNo from first through last, as text
    std::optional<QString> state;                         // InvoiceState
};

// Count and sums of a result, each stored amount and tax added exactly as Money reads it (see
// MoneyTotal). A sum is not known when a value is a number beyond what a stored amount may hold or
// the sum leaves the 64-bit range.
struct InvoiceTotals
{
    qint64 count = 0;
    MoneyTotal amount; // AmountCharged
    MoneyTotal tax;    // se

    // One more invoice.
    void add(const QVariant& storedAmount, const QVariant& storedTax);
    bool sumsInRange() const { return amount.value() && tax.value(); }
};

// One item line of an invoice (table GeneralSales1_1).
struct ItemLine
{
    QString name;      // PLUName
    QVariant quantity; // Quanlity1
    QVariant price;    // Price1
    QVariant amount;   // Amountcharge1
};

// An invoice with its item lines, as the detail filing reads it.
struct IssuedInvoice
{
    QVariant dateIssue;
    QString code;
    QString number;
    QString state;
    QString payer; // "" for NULL
    QVariant amount;
    std::vector<ItemLine> items;
};

// Where the next page starts: the key of the last row read.
struct InvoiceKey
{
    QVariant dateIssue;
    QVariant invoiceNo;
    qint64 id = 0;
};

class InvoiceQuery
{
public:
    explicit InvoiceQuery(InvoiceCriteria criteria = {});

    const InvoiceCriteria& criteria() const { return m_criteria; }

    // Steps through the amount and tax of every row of the result in one statement, adding them.
    InvoiceTotals totals(database::Connection& connection) const;
    // The statement totals() steps through; the values it binds are appended in order.
    QString totalsSql(QVariantList& values) const;

    // Opens rows on at most limit rows of the result, after the given key or from the start.
    void readPage(database::Connection& connection, database::Recordset& rows, const std::optional<InvoiceKey>& after,
                  int limit) const;

    // Calls visit for every row of the result in order, one page of pageSize rows at a time;
    // stops early when visit answers false. Answers whether every row was visited.
    bool forEachRow(database::Connection& connection, const std::function<bool(const database::Recordset&)>& visit,
                    int pageSize = 2000) const;

    // Every invoice of the result in order with its item lines: the lines whose InvoiceCode and
    // InvoiceNo equal the invoice's, in the order they were stored. The invoices and their lines
    // are stepped through in one statement, one row at a time.
    bool forEachInvoiceWithItems(database::Connection& connection,
                                 const std::function<bool(const IssuedInvoice&)>& visit) const;

    // The key of the current row of a page.
    static InvoiceKey keyOf(const database::Recordset& row);

private:
    QString filter(QVariantList& values) const;
    // The statement of one page: its rows, after the key, at most limit.
    QString pageSql(const QString& columns, const std::optional<InvoiceKey>& after, int limit, QVariantList& values) const;

    InvoiceCriteria m_criteria;
};

} // namespace quillmark
