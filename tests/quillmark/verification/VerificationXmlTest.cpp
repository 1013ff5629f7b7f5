// The tax office's file byte for byte against a checked-in reference, and the tax text.
#include "quillmark/verification/VerificationSnapshot.h"
#include "quillmark/verification/VerificationXml.h"
#include "tests/support/ExportCharacters.h"
#include "tests/support/FileBytes.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace quillmark;

namespace {

// Each row has books fixed at "9"; the other values follow the record's column order.
QStringList row(const QString& type, const QString& result, const QString& code, const QString& copies,
                const QString& first, const QString& last, const QString& start, const QString& end,
                const QString& amount, const QString& tax)
{
    return {type, result, code, QStringLiteral("9"), copies, first, last, start, end, amount, tax};
}

TEST(VerificationXml, matchesTheReferenceFileByteForByte)
{
    // The four rows carry four type codes, one per row. They cover blanks to be trimmed, zero
    // amounts, negative values, a tax with a short decimal part and markup characters.
    const QList<QStringList> rows{
        // A full row, with blanks around the values the list shows.
        row(QStringLiteral("普通发票"), QStringLiteral(" 10正常填开"), QStringLiteral("144001100111 "), QStringLiteral("25"),
            QStringLiteral("00000001"), QStringLiteral("00000025"), QStringLiteral("2014-03-01"),
            QStringLiteral("2014-03-20"), QStringLiteral("1234.50"), QStringLiteral("70.07")),
        // A spoilt-blank row: no amount, no tax.
        row(QStringLiteral("普通发票"), QStringLiteral("21填用作废"), QStringLiteral("144001100111"), QStringLiteral("1"),
            QStringLiteral("00000026"), QStringLiteral("00000026"), QStringLiteral("2014-03-21"),
            QStringLiteral("2014-03-21"), QStringLiteral("0.00"), QStringLiteral("0.00")),
        // A negative tax with one decimal.
        row(QStringLiteral("定额发票"), QStringLiteral("31红字发票"), QStringLiteral("244001100222"), QStringLiteral("2"),
            QStringLiteral("00000100"), QStringLiteral("00000101"), QStringLiteral("2014-03-05"),
            QStringLiteral("2014-03-06"), QStringLiteral("-50.00"), QStringLiteral("-3.5")),
        // Markup characters are escaped.
        row(QStringLiteral("其他发票"), QStringLiteral("90其他"), QStringLiteral(" 12&<3> "), QStringLiteral("3"),
            QStringLiteral("00000200"), QStringLiteral("00000202"), QStringLiteral("2014-03-07"),
            QStringLiteral("2014-03-07"), QStringLiteral("8.00"), QStringLiteral(".4")),
    };
    const QByteArray golden = testing_support::readFileBytes(QStringLiteral(QM_VERIFICATION_TEST_DATA "/verification.xml"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(verificationXml(rows, {"10101", "10101", "10102", "10103"}), golden);
}

TEST(VerificationXml, anEmptyListIsTheRootAlone)
{
    // Even with no records the output has a declaration with single quotes and an empty root, with
    // no line breaks.
    EXPECT_EQ(verificationXml({}, {}), QByteArray("<?xml version='1.0' encoding='utf-8'?><fpyjList></fpyjList>"));
}

// The texts of each record's fpDm element as a reader sees them; fails the test on a parse error.
QStringList parsedCodes(const QByteArray& xml)
{
    // Reads every element and collects the text of each fpDm element. A record without a code
    // gives an empty string.
    QXmlStreamReader reader(xml);
    QStringList codes;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("fpDm"))
            codes << reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return codes;
}

TEST(VerificationXml, writesWhatXmlAllowsAsItselfAndRefusesTheRestNamingRecordAndField)
{
    // Each character sits between two CJK characters in the second record's code; the first record
    // is blank. A character is either written as raw UTF-8 that parses back unchanged, or refused
    // with a message naming record 2 and the code field.
    for (const testing_support::ExportCharacter& c : testing_support::exportCharacters()) {
        const QString code = QStringLiteral("甲") + c.text + QStringLiteral("乙");
        QStringList second(RecordColumnCount);
        second[ColCode] = code;
        const QList<QStringList> rows{QStringList(RecordColumnCount), second};
        try {
            const QByteArray xml = verificationXml(rows, {QStringLiteral("1"), QStringLiteral("1")});
            EXPECT_TRUE(c.xmlRefusal.isEmpty()) << c.name;
            EXPECT_EQ(parsedCodes(xml), (QStringList{QString(), code})) << c.name;
            EXPECT_TRUE(xml.contains(code.toUtf8())) << c.name; // as itself, no reference
        } catch (const RefusedRecordValue& refused) {
            EXPECT_EQ(refused.message, QStringLiteral("第2条记录的发票代码") + c.xmlRefusal) << c.name;
        }
    }
    // The type code and the cut result are values of the record as well.
    QStringList row(RecordColumnCount);
    // Cutting the result leaves only the first half of the emoji's surrogate pair. A control
    // character in the type code is refused as well.
    row[ColResult] = QString::fromUcs4(U"1😀");
    EXPECT_THROW(verificationXml({row}, {QStringLiteral("\x02")}), RefusedRecordValue);
    try {
        verificationXml({row}, {QStringLiteral("1")});
        ADD_FAILURE() << "half an emoji written";
    } catch (const RefusedRecordValue& refused) {
        EXPECT_EQ(refused.message, QStringLiteral("第1条记录的验旧结果含有文件中不允许的字符U+D83D"));
    }
}

TEST(VerificationXml, taxTextHasTwoDecimalsWhenItIsANumber)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"0", "0.00"},       {"-3.5", "-3.50"}, {"12.345", "12.35"}, {"-0.001", "0.00"}, {".5", "0.50"},
        {"7.", "7.00"},      {"", ""},          {"abc", "abc"},      {"-", "-"},         {"1.2.3", "1.2.3"},
        {"10.00", "10.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmlTaxText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
