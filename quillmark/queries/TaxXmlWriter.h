#pragma once
// The tax office's XML file: the declaration <?xml version='1.0' encoding='GBK'?>, then the root
// business (id, comment) holding one group per record, each a row of data elements (name, value).
// No whitespace, line break or byte-order mark anywhere. The text is GBK; a character GBK does not
// genuinely hold (one it lacks, or the stand-in for an invalid byte) is written as a character
// reference, never as raw bytes. A value holding a character XML 1.0 forbids is refused. The
// document is written in chunks as the groups are added, so a large file never sits in memory whole.
#include <QString>
#include <QXmlStreamWriter>
#include <optional>

class QIODevice;

namespace quillmark {

class TaxXmlWriter
{
public:
    // Writes the declaration and opens business on device.
    TaxXmlWriter(QIODevice& device, const QString& id, const QString& comment);

    void startGroup();
    // A data element; without a value it carries its name only. Throws RefusedValue (ExportSupport.h)
    // when the value holds a character XML 1.0 forbids; nothing of the element is written then.
    void data(const QString& name, const std::optional<QString>& value);
    void endGroup();
    // Closes business and writes what is left. False when the device refused a write.
    bool finish();
    bool failed() const { return m_failed; }

private:
    void flush();

    QIODevice& m_device;
    QString m_buffer;
    QXmlStreamWriter m_xml;
    bool m_failed = false;
};

// The XML text in GBK, each character GBK does not hold as a character reference ("&#128512;").
QByteArray gbkWithReferences(QStringView xml);

} // namespace quillmark
