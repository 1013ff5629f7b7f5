/*
 * Tests TaxXmlWriter, which writes a GBK-encoded XML document of a business element holding groups
 * of named data values. The first test puts each export character into a payer value. It expects
 * either a RefusedValue that names the field and gives that character's reason, or a document that
 * reads back to the same payer, holds only GBK bytes, and writes each character GBK lacks as a
 * numeric reference. The second test checks the exact bytes written for text that GBK holds.
 */
#include "quillmark/queries/TaxXmlWriter.h"

#include "tests/support/ExportCharacters.h"

#include "platform/codepage/Gbk.h"
#include "quillmark/queries/ExportSupport.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using quillmark::RefusedValue;
using quillmark::TaxXmlWriter;

// The value attribute of the data element named FKDW, as a reader sees the GBK document.
QString payerOf(const QByteArray& document)
{
    QXmlStreamReader xml(gbk::decode(document));
    QString payer;
    while (!xml.atEnd()) {
        xml.readNext();
        // Each FKDW element overwrites payer, so the last one wins; with none found the result is
        // empty.
        if (xml.isStartElement() && xml.attributes().value(QLatin1String("name")) == QLatin1String("FKDW"))
            payer = xml.attributes().value(QLatin1String("value")).toString();
    }
    // A parse error here would mean the written value broke the markup.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return payer;
}

TEST(TaxXmlWriter, WritesOnlyGenuineGbkAsBytesAndRefusesWhatXmlForbids)
{
    for (const testing_support::ExportCharacter& c : testing_support::exportCharacters()) {
        // The stand-in for a quote mark's byte would close the attribute and add one of its own.
        const QString payer = QStringLiteral("甲") + c.text + QStringLiteral(" KPHJJE=") + c.text + QStringLiteral("0.000");
        QBuffer device;
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        TaxXmlWriter xml(device, QStringLiteral("FPMXXX"), QStringLiteral("发票明细信息"));
        xml.startGroup();
        xml.data(QStringLiteral("FPDM"), QStringLiteral("144001"));
        try {
            xml.data(QStringLiteral("FKDW"), payer);
        } catch (const RefusedValue& refused) {
            EXPECT_EQ(refused.field, QStringLiteral("FKDW")) << c.name;
            EXPECT_EQ(refused.reason, c.xmlRefusal) << c.name;
            // A refused value leaves no finished document, so the remaining checks are skipped for
            // this character.
            continue;
        }
        EXPECT_TRUE(c.xmlRefusal.isEmpty()) << c.name;
        xml.data(QStringLiteral("KPLX"), std::nullopt);
        xml.endGroup();
        ASSERT_TRUE(xml.finish());

        const QByteArray document = device.data();
        EXPECT_EQ(payerOf(document), payer) << c.name;
        // Every byte is GBK text: the document decodes without a stand-in for an invalid byte.
        EXPECT_EQ(gbk::indexOfUnheld(gbk::decode(document)), -1) << c.name;
        if (!c.gbkHolds) {
            // A code point of 8364, for example, gives "&#8364;"; the payer holds c.text twice, so
            // the reference must occur exactly twice.
            const QByteArray reference = "&#" + QByteArray::number(c.text.toUcs4().value(0)) + ';';
            EXPECT_EQ(document.count(reference), 2) << c.name;
        }
    }
}

TEST(TaxXmlWriter, HeldTextIsWrittenAsItsBytes)
{
    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    TaxXmlWriter xml(device, QStringLiteral("FPMXXX"), QStringLiteral("发票明细信息"));
    xml.startGroup();
    xml.data(QStringLiteral("FKDW"), QStringLiteral("甲公司€?"));
    xml.endGroup();
    ASSERT_TRUE(xml.finish());
    // Held characters such as € appear as their GBK bytes, not as references; the declaration is
    // single-quoted and the data element self-closed.
    EXPECT_EQ(device.data(), gbk::encode(QStringLiteral("<?xml version='1.0' encoding='GBK'?><business id=\"FPMXXX\" "
                                                        "comment=\"发票明细信息\"><group><data name=\"FKDW\" "
                                                        "value=\"甲公司€?\"/></group></business>")));
}

} // namespace
