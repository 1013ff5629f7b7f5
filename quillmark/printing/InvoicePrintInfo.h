#pragma once
// The values of one printed service invoice, as text exactly as they are to stand on the paper.
#include <QString>
#include <array>

namespace quillmark {

struct InvoicePrintInfo
{
    using Rows = std::array<QString, 4>;

    QString Spare;      // nothing fills it; never printed
    QString Payer;      // payer's name
    QString DeviceNo;   // machine number
    QString PrintNo;    // machine-printed invoice number
    QString FiscalCode; // fiscal code, 20 characters
    QString Payee;      // payee's name
    QString TaxNo;      // payee's tax number
    Rows Item;          // item names of rows 0-3
    Rows zy;            // 规格, the item models
    Rows dw;            // units
    Rows Number;        // quantities
    Rows Price;         // unit prices
    Rows SubAmount;     // row amounts
    QString TotalAmount;
    QString CapitalAmount;
    QString IssueDate;  // already formatted
    QString Issuer;
    QString ZPNo;       // cheque number; never printed
    QString hytype;     // industry category
};

} // namespace quillmark
