#pragma once
// The tax office's verification file: UTF-8 without a byte-order mark, the declaration
// <?xml version='1.0' encoding='utf-8'?> directly followed by <fpyjList>, one <fpyjListlb> of ten
// children per record, no whitespace between elements and nothing after the root.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillmark {

// The document for the record rows (RecordColumnCount texts each) and each row's invoice-type code.
QByteArray verificationXml(const QList<QStringList>& rows, const QStringList& typeCodes);

// The tax as the file carries it: a number with two decimals ("-3.5" gives "-3.50"); a text that is
// no number is kept as it is.
QString xmlTaxText(const QString& text);

} // namespace quillmark
