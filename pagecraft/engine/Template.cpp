// Template files: the layout of a report (page, margins, the texts of the six collections and their
// alignment modes, the column header's format, each body column's format and merge flag) in an INI
// file in code page 936, read and written through the profile layer.
//
// A save gathers every key in memory and writes the file once, atomically; a failed save leaves the
// file as it was. A read keys the file by section and key name once, so reading is linear in the
// file's size. Values read back are checked before they are applied: numbers must be finite and fit
// their field, font sizes and lengths must lie within what the drawing code can hold, and a count may
// not exceed the number of sections in the file.
//
// Texts (stringx, fontname, tag) may hold line breaks, which would start new lines in the file. They
// are written with "\\" for a backslash, "\n" for a line feed and "\r" for a carriage return, and
// read back the same way; any other backslash is kept as it stands.
#include "pagecraft/Report.h"

#include "platform/codepage/Gbk.h"
#include "platform/profile/ProfileFile.h"
#include "platform/profile/ProfileIndex.h"

#include <cmath>
#include <limits>
#include <optional>

namespace pagecraft {
namespace {

// A value longer than this many bytes is cut, as the reader's buffer of 1000 bytes would.
constexpr int MaxValueBytes = 999;

// The largest font size (points) and length (twips, either sign) a template may give. Drawing
// multiplies them by the scale and the device's resolution into whole device units; within these
// bounds that stays far inside an int on any device.
constexpr double MaxFontSize = 4096;
constexpr double MaxLength = 16777216; // 2^24 twips, about 296 m

// ---- value forms ----

QString numberText(float value) { return QString::number(double(value), 'g', 7); }
QString integerText(qint64 value) { return QString::number(value); }
QString booleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString encodeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString decodeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'\\' && (next == u'\\' || next == u'n' || next == u'r')) {
            out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : QChar(u'\\');
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<double> toNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A number of at most bound in magnitude.
std::optional<float> toBounded(const QString& text, double bound)
{
    const auto value = toNumber(text);
    if (!value || std::fabs(*value) > bound)
        return std::nullopt;
    return float(*value);
}

std::optional<float> toLength(const QString& text) { return toBounded(text, MaxLength); }

template <typename Int>
std::optional<Int> toInteger(const QString& text)
{
    const auto value = toNumber(text);
    if (!value)
        return std::nullopt;
    const double whole = roundHalfEven(*value);
    if (whole < double(std::numeric_limits<Int>::min()) || whole > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return Int(whole);
}

std::optional<bool> toBoolean(const QString& text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const auto value = toNumber(text);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

// A key as the reader sees it: trimmed, cut to the buffer, empty when missing.
QString readKey(const profile::ProfileIndex& file, const QString& section, const QString& key)
{
    return gbk::leftBytes(file.value(section, key).value_or(QString()), MaxValueBytes);
}

// ---- the keys of one text item ----

struct TextKey
{
    const char* name;
    QString (*write)(const clsText&);
    bool (*read)(clsText&, const QString&); // false when the value does not convert
};

template <typename Int, typename Field>
bool readInteger(Field& field, const QString& text)
{
    const auto value = toInteger<Int>(text);
    if (value)
        field = Field(*value);
    return value.has_value();
}

bool readBounded(float& field, const QString& text, double bound)
{
    const auto value = toBounded(text, bound);
    if (value)
        field = *value;
    return value.has_value();
}

bool readFontSize(float& field, const QString& text) { return readBounded(field, text, MaxFontSize); }
bool readLength(float& field, const QString& text) { return readBounded(field, text, MaxLength); }

bool readBoolean(bool& field, const QString& text)
{
    const auto value = toBoolean(text);
    if (value)
        field = *value;
    return value.has_value();
}

const TextKey TextKeys[] = {
    {"stringx", [](const clsText& t) { return encodeText(t.stringX); },
     [](clsText& t, const QString& v) { t.stringX = decodeText(v); return true; }},
    {"fieldtype", [](const clsText& t) { return integerText(t.fieldtype); },
     [](clsText& t, const QString& v) { return readInteger<qint16>(t.fieldtype, v); }},
    {"showzero", [](const clsText& t) { return booleanText(t.showzero); },
     [](clsText& t, const QString& v) { return readBoolean(t.showzero, v); }},
    {"decimalnumber", [](const clsText& t) { return integerText(t.decimalnumber); },
     [](clsText& t, const QString& v) { return readInteger<qint16>(t.decimalnumber, v); }},
    {"usesperator", [](const clsText& t) { return booleanText(t.usesperator); },
     [](clsText& t, const QString& v) { return readBoolean(t.usesperator, v); }},
    {"align", [](const clsText& t) { return integerText(t.Align); },
     [](clsText& t, const QString& v) { return readInteger<qint16>(t.Align, v); }},
    {"drawborder", [](const clsText& t) { return booleanText(t.drawBorder); },
     [](clsText& t, const QString& v) { return readBoolean(t.drawBorder, v); }},
    {"fontname", [](const clsText& t) { return encodeText(t.FontName); },
     [](clsText& t, const QString& v) { t.FontName = decodeText(v); return true; }},
    {"fontsize", [](const clsText& t) { return numberText(t.fontsize); },
     [](clsText& t, const QString& v) { return readFontSize(t.fontsize, v); }},
    {"fontbold", [](const clsText& t) { return booleanText(t.FontBold); },
     [](clsText& t, const QString& v) { return readBoolean(t.FontBold, v); }},
    {"fontitalic", [](const clsText& t) { return booleanText(t.FontItalic); },
     [](clsText& t, const QString& v) { return readBoolean(t.FontItalic, v); }},
    {"fontunderline", [](const clsText& t) { return booleanText(t.FontUnderLine); },
     [](clsText& t, const QString& v) { return readBoolean(t.FontUnderLine, v); }},
    {"FontStrikethru", [](const clsText& t) { return booleanText(t.FontStrikeThru); },
     [](clsText& t, const QString& v) { return readBoolean(t.FontStrikeThru, v); }},
    {"foreColor", [](const clsText& t) { return integerText(t.ForeColor); },
     [](clsText& t, const QString& v) { return readInteger<qint32>(t.ForeColor, v); }},
    {"autowrap", [](const clsText& t) { return booleanText(t.autowrap); },
     [](clsText& t, const QString& v) { return readBoolean(t.autowrap, v); }},
    {"autotrim", [](const clsText& t) { return booleanText(t.autotrim); },
     [](clsText& t, const QString& v) { return readBoolean(t.autotrim, v); }},
    {"width", [](const clsText& t) { return numberText(t.width); },
     [](clsText& t, const QString& v) { return readLength(t.width, v); }},
    {"height", [](const clsText& t) { return numberText(t.height); },
     [](clsText& t, const QString& v) { return readLength(t.height, v); }},
    {"rowheight", [](const clsText& t) { return numberText(t.rowheight); },
     [](clsText& t, const QString& v) { return readLength(t.rowheight, v); }},
    {"left", [](const clsText& t) { return numberText(t.Left); },
     [](clsText& t, const QString& v) { return readLength(t.Left, v); }},
    {"top", [](const clsText& t) { return numberText(t.Top); },
     [](clsText& t, const QString& v) { return readLength(t.Top, v); }},
    {"tag", [](const clsText& t) { return encodeText(t.tag); },
     [](clsText& t, const QString& v) { t.tag = decodeText(v); return true; }},
    {"orient", [](const clsText& t) { return integerText(t.orient()); },
     [](clsText& t, const QString& v) {
         typeOrient orient = Landscape;
         const bool ok = readInteger<qint16>(orient, v);
         if (ok)
             t.setOrient(orient);
         return ok;
     }},
};

bool saveText(profile::ProfileFile& file, const QString& section, const clsText& text)
{
    bool all = true;
    for (const TextKey& key : TextKeys)
        all = file.setValue(section, QString::fromLatin1(key.name), key.write(text)) && all;
    return all;
}

// Reads the keys in order; the first value that does not convert ends the read, and the fields
// read before it keep their new values.
bool readText(const profile::ProfileIndex& file, const QString& section, clsText& text)
{
    for (const TextKey& key : TextKeys) {
        if (!key.read(text, readKey(file, section, QLatin1String(key.name))))
            return false;
    }
    return true;
}

// ---- the report's layout ----

struct CollectionSlot
{
    const char* word;
    std::shared_ptr<clsCollection> (Report::*get)() const;
    bool (Report::*set)(std::shared_ptr<clsCollection>);
};

const CollectionSlot Collections[] = {
    {"header", &Report::Header, &Report::setHeader},
    {"footer", &Report::Footer, &Report::setFooter},
    {"title", &Report::Title, &Report::setTitle},
    {"tail", &Report::Tail, &Report::setTail},
    {"leftsection", &Report::LeftSection, &Report::setLeftSection},
    {"rightsection", &Report::RightSection, &Report::setRightSection},
};

QString numbered(const char* word, int index) { return QLatin1String(word) + QString::number(index); }

class TemplateWriter
{
public:
    TemplateWriter(Report& report, profile::ProfileFile& file) : m_report(report), m_file(file) {}

    bool write()
    {
        writePage();
        for (const CollectionSlot& slot : Collections)
            writeCollection(slot);
        for (const CollectionSlot& slot : Collections)
            set("align", slot.word, integerText((m_report.*slot.get)()->AlignMode));
        const auto header = m_report.ColHeader()->GetText(1, 1);
        if (!header)
            return false;
        m_ok = saveText(m_file, QStringLiteral("colheader"), *header) && m_ok;
        return writeColumns() && m_ok;
    }

private:
    void set(const QString& section, const QString& key, const QString& value)
    {
        m_ok = m_file.setValue(section, key, value) && m_ok;
    }
    void set(const char* section, const char* key, const QString& value)
    {
        set(QLatin1String(section), QLatin1String(key), value);
    }

    void writePage()
    {
        set("page", "width", numberText(m_report.width()));
        set("page", "height", numberText(m_report.height()));
        set("page", "orient", integerText(m_report.orient()));
        set("page", "leftmargin", numberText(m_report.LeftMargin()));
        set("page", "rightmargin", numberText(m_report.RightMargin()));
        set("page", "topmargin", numberText(m_report.TopMargin()));
        set("page", "bottommargin", numberText(m_report.BottomMargin()));
        set("page", "align", integerText(m_report.Align()));
    }

    void writeCollection(const CollectionSlot& slot)
    {
        const TextContainer& texts = (m_report.*slot.get)()->texts();
        set("count", slot.word, integerText(texts.Count()));
        for (int i = 1; i <= texts.Count(); ++i)
            m_ok = saveText(m_file, numbered(slot.word, i), *texts.Item(i)) && m_ok;
    }

    bool writeColumns()
    {
        const auto& content = *m_report.Content();
        set("count", "cols", integerText(content.Cols()));
        for (int i = 1; i <= content.Cols(); ++i) {
            const auto format = content.GetColText(i);
            if (!format)
                return false;
            const QString section = numbered("col", i);
            m_ok = saveText(m_file, section, *format) && m_ok;
            set(section, QStringLiteral("merge"), booleanText(content.GetMergeCol(i)));
        }
        return true;
    }

    Report& m_report;
    profile::ProfileFile& m_file;
    bool m_ok = true;
};

class TemplateReader
{
public:
    TemplateReader(Report& report, const profile::ProfileIndex& file) : m_report(report), m_file(file) {}

    // Applies the file step by step; a value that does not convert or is out of bounds ends the
    // read with false, and what was applied before it stays applied.
    bool read()
    {
        if (!readPage() || !readCollections() || !readColumns())
            return false;
        applyHeaderFormat();
        m_report.CalPage();
        return true;
    }

private:
    QString value(const char* section, const char* key) const
    {
        return readKey(m_file, QLatin1String(section), QLatin1String(key));
    }

    // A count of sections: at least 0 and no more than the sections the file holds.
    std::optional<int> count(const char* word) const
    {
        const auto n = toInteger<qint16>(value("count", word));
        if (!n || *n < 0 || *n > m_file.sectionCount())
            return std::nullopt;
        return int(*n);
    }

    bool readPage()
    {
        const auto width = toLength(value("page", "width"));
        const auto height = toLength(value("page", "height"));
        const auto orient = toInteger<qint16>(value("page", "orient"));
        if (!width || !height || !orient)
            return false;
        m_report.SetPrinter(*width, *height, typeOrient(*orient));

        const auto left = toLength(value("page", "leftmargin"));
        const auto top = toLength(value("page", "topmargin"));
        const auto right = toLength(value("page", "rightmargin"));
        const auto bottom = toLength(value("page", "bottommargin"));
        if (!left || !top || !right || !bottom)
            return false;
        m_report.SetMargin(*left, *top, *right, *bottom);

        const auto align = toInteger<qint16>(value("page", "align"));
        if (!align)
            return false;
        m_report.setAlign(typeAlign(*align));
        return true;
    }

    bool readCollections()
    {
        for (const CollectionSlot& slot : Collections) {
            const auto n = count(slot.word);
            if (!n)
                return false;
            auto collection = std::make_shared<clsCollection>();
            for (int i = 1; i <= *n; ++i) {
                auto text = std::make_shared<clsText>();
                readText(m_file, numbered(slot.word, i), *text);
                collection->AddText(text->tag, text);
            }
            (m_report.*slot.set)(collection);
        }
        for (const CollectionSlot& slot : Collections) {
            const auto mode = toInteger<qint32>(value("align", slot.word));
            if (!mode)
                return false;
            (m_report.*slot.get)()->AlignMode = typeAlignMode(*mode);
        }
        return true;
    }

    bool readColumns()
    {
        const auto cols = count("cols");
        if (!cols)
            return false;
        auto& content = *m_report.Content();
        for (int i = 1; i <= *cols; ++i) {
            const QString section = numbered("col", i);
            auto format = std::make_shared<clsText>();
            readText(m_file, section, *format);
            content.SetColText(i, format);
            const auto merge = toBoolean(readKey(m_file, section, QStringLiteral("merge")));
            if (!merge)
                return false;
            content.SetMergeCol(i, *merge);
        }
        return true;
    }

    // Every header cell takes the one header format, keeping its own text and position, with the
    // width of its column's body format and one row height.
    void applyHeaderFormat()
    {
        clsText format;
        readText(m_file, QStringLiteral("colheader"), format);
        const auto& header = *m_report.ColHeader();
        const auto& content = *m_report.Content();
        for (int col = 1; col <= header.Cols(); ++col) {
            const auto columnFormat = content.GetColText(col);
            for (int row = 1; row <= header.rows(); ++row) {
                const auto cell = header.GetText(col, row);
                if (!cell)
                    continue;
                const QString text = cell->stringX;
                const float left = cell->Left;
                const float top = cell->Top;
                format.Clone(*cell);
                cell->stringX = text;
                if (columnFormat)
                    cell->width = columnFormat->width;
                cell->Left = left;
                cell->Top = top;
                cell->height = cell->rowheight;
            }
        }
    }

    Report& m_report;
    const profile::ProfileIndex& m_file;
};

} // namespace

bool clsText::Save(const QString& FileName, const QString& section) const
{
    profile::ProfileFile file(FileName);
    if (!file.isReadable())
        return false;
    return saveText(file, section, *this) && file.save();
}

bool clsText::Read(const QString& FileName, const QString& section)
{
    const profile::ProfileFile file(FileName);
    return file.isReadable() && readText(profile::ProfileIndex(file), section, *this);
}

bool Report::SaveTemplate(const QString& FileName)
{
    profile::ProfileFile file(FileName);
    if (!file.isReadable())
        return false;
    return TemplateWriter(*this, file).write() && file.save();
}

bool Report::ReadTemplate(const QString& FileName)
{
    const profile::ProfileFile file(FileName);
    return file.isReadable() && TemplateReader(*this, profile::ProfileIndex(file)).read();
}

} // namespace pagecraft
