#pragma once
// The characters every file export is tried with: the private-use stand-ins for invalid bytes, whose
// code page 936 bytes are markup, a line end, NUL or no GBK at all; the characters XML 1.0 forbids;
// an ordinary Chinese text and an emoji.
#include <QString>
#include <vector>

namespace testing_support {

struct ExportCharacter
{
    const char* name;
    QString text;
    QString xmlRefusal; // what a refusal says after the field's name; "" when XML allows the text
    bool gbkHolds;      // code page 936 has a real code for every character of it
    bool breaksLine;    // its code page 936 bytes hold CR, LF or NUL
};

inline const std::vector<ExportCharacter>& exportCharacters()
{
    const auto refusal = [](const char* code) { return QStringLiteral("含有文件中不允许的字符U+") + QLatin1String(code); };
    static const std::vector<ExportCharacter> cases{
        {"U+F0022, a quote mark's byte", QString::fromUcs4(U"\U000F0022"), {}, false, false},
        {"U+F003C, a '<' byte", QString::fromUcs4(U"\U000F003C"), {}, false, false},
        {"U+F003E, a '>' byte", QString::fromUcs4(U"\U000F003E"), {}, false, false},
        {"U+F0026, an '&' byte", QString::fromUcs4(U"\U000F0026"), {}, false, false},
        {"U+F0000, a NUL byte", QString::fromUcs4(U"\U000F0000"), {}, false, true},
        {"U+F000A, a line feed byte", QString::fromUcs4(U"\U000F000A"), {}, false, true},
        {"U+F000D, a carriage return byte", QString::fromUcs4(U"\U000F000D"), {}, false, true},
        {"U+F8130, bytes that are no GBK", QString::fromUcs4(U"\U000F8130"), {}, false, false},
        {"a lone high surrogate", QString(QChar(0xD800)), refusal("D800"), false, false},
        {"a lone low surrogate", QString(QChar(0xDC00)), refusal("DC00"), false, false},
        {"U+FFFE", QString(QChar(0xFFFE)), refusal("FFFE"), false, false},
        {"U+FFFF", QString(QChar(0xFFFF)), refusal("FFFF"), false, false},
        {"a control character", QStringLiteral("\x01"), refusal("0001"), true, false},
        {"ordinary Chinese text", QStringLiteral("发票"), {}, true, false},
        {"an emoji", QString::fromUcs4(U"\U0001F600"), {}, false, false},
    };
    return cases;
}

} // namespace testing_support
