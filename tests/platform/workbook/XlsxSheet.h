/*
 * The constructor reads the styles part before the sheet part. readFormats builds m_xfFormats in
 * the order of the cellXfs entries, and readSheet uses each cell's s attribute as an index into
 * that list, so the order of these two calls matters. Cells are kept in a map by reference and
 * widths by 1-based column, and m_wellFormed ends true only if both parts parse without error.
 * zipPart gives the bytes unzip writes to standard output, so a part that cannot be extracted
 * reads as empty bytes.
 */
#pragma once
// Reads a written workbook back for tests: the sheet names, and the cells and column widths of one
// sheet, taken from the zip parts with the system's unzip.
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace testing_support {

struct XlsxCell
{
    QString text;   // a string's text or a number as stored
    // True when the cell has no t attribute or t is "n". Any other type, such as an inline string,
    // is text.
    bool isNumber = false;
    QString format; // the number format ("" for general)
};

// unzip -p writes the named part to standard output. The call waits up to 60 seconds and returns
// whatever output there is, which is empty when unzip or the part is missing.
inline QByteArray zipPart(const QString& path, const QString& part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
    unzip.waitForFinished(60000);
    return unzip.readAllStandardOutput();
}

// Names come in the order of the sheet elements in workbook.xml.
inline QStringList xlsxSheetNames(const QString& path)
{
    QStringList names;
    QXmlStreamReader xml(zipPart(path, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
            names << xml.attributes().value(QLatin1String("name")).toString();
    }
    return names;
}

class XlsxSheet
{
public:
    // sheetNumber counts from 1.
    explicit XlsxSheet(const QString& path, int sheetNumber = 1)
    {
        // Must come first: readSheet looks up each cell's style in m_xfFormats.
        readFormats(zipPart(path, QStringLiteral("xl/styles.xml")));
        // sheetNumber n reads the part xl/worksheets/sheet<n>.xml.
        readSheet(zipPart(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber)));
    }

    // A cell by its reference ("A1"); an absent cell is empty.
    XlsxCell cell(const QString& ref) const { return m_cells.value(ref); }
    // An absent reference gives an empty text.
    QString text(const QString& ref) const { return m_cells.value(ref).text; }
    int cellCount() const { return int(m_cells.size()); }
    // The largest row number among the cell references read, 0 when there are none.
    int lastRow() const { return m_lastRow; }
    // Whether the styles and the sheet read as well-formed XML.
    bool wellFormed() const { return m_wellFormed; }
    // The width of a column (1-based), 0 when not set.
    double width(int col) const { return m_widths.value(col); }

private:
    // custom must be filled before the xf entries are read. This relies on numFmts coming before
    // cellXfs, as the SpreadsheetML schema orders the styleSheet children.
    void readFormats(const QByteArray& styles)
    {
        QMap<int, QString> custom;
        QXmlStreamReader xml(styles);
        // xf elements also appear under cellStyleXfs. Only those inside cellXfs are indexed by a
        // cell's s attribute, so the others are skipped.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
                custom[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    xml.attributes().value(QLatin1String("formatCode")).toString();
            else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
                // Ids 0, 1 and 2 map to the built-in general, "0" and "0.00" formats. Any other
                // id, such as 164, is looked up among the numFmt entries, and an unknown id gives
                // an empty format.
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // Excel's built-in formats that the exports use.
                m_xfFormats << (id == 0 ? QString() : id == 1 ? QStringLiteral("0") : id == 2 ? QStringLiteral("0.00") : custom.value(id));
            }
        }
        // m_wellFormed starts true, so and-ing keeps a failure from an earlier part.
        m_wellFormed = m_wellFormed && !xml.hasError();
    }

    void readSheet(const QByteArray& sheet)
    {
        QXmlStreamReader xml(sheet);
        // ref and current hold the cell being read, from its start tag to its end tag.
        QString ref;
        XlsxCell current;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("col")) {
                const auto a = xml.attributes();
                // A col element covers min to max. For example, min 2, max 3 and width 12.7 set
                // columns 2 and 3 to 12.7.
                for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                    m_widths[c] = a.value(QLatin1String("width")).toDouble();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
                const auto a = xml.attributes();
                ref = a.value(QLatin1String("r")).toString();
                // Reset so that a value or type from the previous cell does not carry over.
                current = {};
                const QString type = a.value(QLatin1String("t")).toString();
                current.isNumber = type.isEmpty() || type == QLatin1String("n");
                const int style = a.value(QLatin1String("s")).toInt();
                // A cell without s reads style 0. An index past the list gives an empty format.
                current.format = m_xfFormats.value(style);
            } else if (xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
                current.text = xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                m_cells[ref] = current;
                // Counts the leading letters of the reference. For "E3" that is 1, and mid(1)
                // gives row 3.
                qsizetype digits = 0;
                while (digits < ref.size() && !ref[digits].isDigit())
                    ++digits;
                m_lastRow = std::max(m_lastRow, ref.mid(digits).toInt());
            }
        }
        m_wellFormed = m_wellFormed && !xml.hasError();
    }

    QStringList m_xfFormats;
    QMap<QString, XlsxCell> m_cells;
    QMap<int, double> m_widths;
    int m_lastRow = 0;
    bool m_wellFormed = true;
};

} // namespace testing_support
