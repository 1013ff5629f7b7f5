#pragma once
// The tax office's verification file: UTF-8 without a byte-order mark, the declaration
// <?xml version='1.0' encoding='utf-8'?> directly followed by <fpyjList>, one <fpyjListlb> of ten
// children per record, no whitespace between elements and nothing after the root. A value holding
// a character XML 1.0 forbids refuses the whole document; any other character is written as itself.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillmark {

// Why no document was made: the record (from 1) and field whose value XML cannot hold, as the
// message says it ("第2条记录的发票代码含有…").
struct RefusedRecordValue
{
    QString message;
};

// The document for the record rows (RecordColumnCount texts each) and each row's invoice-type code.
// Throws RefusedRecordValue.
QByteArray verificationXml(const QList<QStringList>& rows, const QStringList& typeCodes);

// The tax as the file carries it: a number with two decimals ("-3.5" gives "-3.50"); a text that is
// no number is kept as it is.
QString xmlTaxText(const QString& text);

} // namespace quillmark
