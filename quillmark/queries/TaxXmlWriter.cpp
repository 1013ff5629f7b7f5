/*
 * Writes the filing XML into an in-memory string through the stream writer, then encodes it to GBK
 * in pieces. endGroup flushes once the buffer reaches 65536 characters and finish closes the root
 * and flushes the rest, so each flush falls at a group boundary. A short device write sets a flag
 * that finish reports, and writing goes on.
 */
#include "quillmark/queries/TaxXmlWriter.h"

#include "platform/codepage/Gbk.h"
#include "platform/codepage/XmlText.h"
#include "quillmark/queries/ExportSupport.h"

#include <QIODevice>

namespace quillmark {
namespace {

constexpr qsizetype kFlushChars = 1 << 16;

// The character starting at index: one UTF-16 unit, or a surrogate pair.
char32_t codePointAt(QStringView text, qsizetype index, int& width)
{
    const QChar c = text[index];
    // A high surrogate with no low one after it counts as a single unit and is referenced by its
    // own value.
    width = c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate() ? 2 : 1;
    return width == 2 ? QChar::surrogateToUcs4(c, text[index + 1]) : char32_t(c.unicode());
}

} // namespace

QByteArray gbkWithReferences(QStringView xml)
{
    // When GBK holds every character the text is encoded at once; otherwise each held run is
    // encoded and each character between runs becomes a decimal reference, so the pair for U+1F600
    // becomes &#128512;.
    qsizetype unheld = gbk::indexOfUnheld(xml);
    if (unheld < 0)
        return gbk::encode(xml);
    QByteArray bytes;
    qsizetype runStart = 0;
    while (unheld >= 0) {
        bytes += gbk::encode(xml.mid(runStart, unheld - runStart));
        int width = 1;
        const char32_t code = codePointAt(xml, unheld, width);
        bytes += "&#" + QByteArray::number(quint32(code)) + ';';
        runStart = unheld + width;
        unheld = gbk::indexOfUnheld(xml, runStart);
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
    if (value) {
        // Checked before anything is written, so a refused value leaves no half-written data
        // element.
        const QString refused = xmltext::whyRefused(*value);
        if (!refused.isEmpty())
            throw RefusedValue{name, refused};
    }
    m_xml.writeEmptyElement(QStringLiteral("data"));
    m_xml.writeAttribute(QStringLiteral("name"), name);
    if (value)
        m_xml.writeAttribute(QStringLiteral("value"), *value);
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
    // The buffer is cleared even after a short write, so later groups are still encoded and sent.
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
