#include "quillmark/queries/TaxXmlWriter.h"

#include "platform/codepage/Gbk.h"

#include <QIODevice>

namespace quillmark {
namespace {

constexpr qsizetype kFlushChars = 1 << 16;

bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Characters the codec reads back from invalid bytes sit at U+F0000 and above; they are no GBK text.
bool encodesInGbk(QStringView character)
{
    if (character.size() != 1)
        return false;
    const QByteArray bytes = gbk::encode(character);
    return bytes != "?" || character == QLatin1Char('?');
}

} // namespace

QString xmlAllowedText(const QString& text)
{
    bool clean = true;
    for (const char32_t c : text.toUcs4())
        if (!allowedInXml(c)) {
            clean = false;
            break;
        }
    if (clean)
        return text;
    QString kept;
    for (const char32_t c : text.toUcs4())
        if (allowedInXml(c))
            kept += QString::fromUcs4(&c, 1);
    return kept;
}

QByteArray gbkWithReferences(QStringView xml)
{
    QByteArray bytes = gbk::encode(xml);
    // Every character encodes to at least one byte, so only a "?" that no "?" of the text explains
    // needs the slow path.
    if (bytes.count('?') == xml.count(QLatin1Char('?')))
        return bytes;
    bytes.clear();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < xml.size();) {
        const qsizetype width = (xml[i].isHighSurrogate() && i + 1 < xml.size() && xml[i + 1].isLowSurrogate()) ? 2 : 1;
        const QStringView character = xml.mid(i, width);
        if (!encodesInGbk(character)) {
            bytes += gbk::encode(xml.mid(runStart, i - runStart));
            const char32_t code = width == 2 ? QChar::surrogateToUcs4(xml[i], xml[i + 1]) : xml[i].unicode();
            bytes += "&#" + QByteArray::number(quint32(code)) + ';';
            runStart = i + width;
        }
        i += width;
    }
    bytes += gbk::encode(xml.mid(runStart));
    return bytes;
}

TaxXmlWriter::TaxXmlWriter(QIODevice& device, const QString& id, const QString& comment)
    : m_device(device)
    , m_xml(&m_buffer)
{
    m_xml.setAutoFormatting(false);
    m_xml.writeProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version='1.0' encoding='GBK'"));
    m_xml.writeStartElement(QStringLiteral("business"));
    m_xml.writeAttribute(QStringLiteral("id"), id);
    m_xml.writeAttribute(QStringLiteral("comment"), comment);
}

void TaxXmlWriter::startGroup() { m_xml.writeStartElement(QStringLiteral("group")); }

void TaxXmlWriter::data(const QString& name, const std::optional<QString>& value)
{
    m_xml.writeEmptyElement(QStringLiteral("data"));
    m_xml.writeAttribute(QStringLiteral("name"), name);
    if (value)
        m_xml.writeAttribute(QStringLiteral("value"), xmlAllowedText(*value));
}

void TaxXmlWriter::endGroup()
{
    m_xml.writeEndElement();
    if (m_buffer.size() >= kFlushChars)
        flush();
}

void TaxXmlWriter::flush()
{
    const QByteArray bytes = gbkWithReferences(m_buffer);
    if (m_device.write(bytes) != bytes.size())
        m_failed = true;
    m_buffer.clear();
}

bool TaxXmlWriter::finish()
{
    m_xml.writeEndElement();
    flush();
    return !m_failed;
}

} // namespace quillmark
