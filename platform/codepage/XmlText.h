#pragma once
// The characters an XML 1.0 document may hold. Every XML file the system writes (the tax office's
// filings, the verification file, the sheets of a workbook) refuses a value holding any other
// character instead of writing a document no reader accepts.
#include <QString>
#include <QStringView>

namespace xmltext {

// True when XML 1.0 allows the character: tab, line feed, carriage return, U+0020 to U+D7FF,
// U+E000 to U+FFFD and U+10000 to U+10FFFF (a surrogate on its own is not a character).
bool isAllowed(char32_t character);

// Why the text cannot stand in an XML 1.0 document, "" when it can. XML forbids the C0 control
// characters other than tab, line feed and carriage return, lone surrogates, U+FFFE and U+FFFF. The
// reason names the first such character: "含有文件中不允许的字符U+0001".
QString whyRefused(QStringView text);

} // namespace xmltext
