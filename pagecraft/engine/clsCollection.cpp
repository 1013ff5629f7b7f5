/*
 * Keeps texts in insertion order under unique keys and draws them either as a stacked band
 * (PrintIt) or as side-by-side vertical columns (PrintItVer). TextContainer pairs an entry vector
 * with a key-to-index hash and keeps the two in step on every add and remove. Before drawing, each
 * item's stored text is expanded with date, time and page macros. In the stacked band it is also
 * split at '|' into left, middle and right parts. The item itself is reused to draw each part, and
 * its stored text is put back afterwards so the next page expands it anew.
 */
#include "pagecraft/clsCollection.h"

#include "TextMeasure.h"
#include "pagecraft/DrawTarget.h"
#include "platform/services/Clock.h"

#include <QLocale>

namespace pagecraft {

namespace {

// Marks an escaped doubled '&' or '|' while single ones are being replaced, then is turned back
// into the single character.
const QChar Placeholder(0x01);

// The one-line box width of a text: its width, the insets and a hair so it never wraps.
float lineBoxWidth(const QString& text, float fontsize)
{
    // 113.3856 is twice the 56.6928 inset that DrawTextRow keeps on each side.
    return float(double(TextWidthOf(text, fontsize)) + 113.3856 + 0.0001);
}

// Places an item inside a band. For example, band left 100, width 1000 and item width 400 give 400
// when centred and 700 when right-aligned; any other alignment keeps the band's left.
float alignedLeft(typeAlign align, float bandLeft, float bandWidth, float itemWidth)
{
    if (align == tymiddle)
        return float(double(bandLeft) + (double(bandWidth) - double(itemWidth)) / 2);
    if (align == tyRight)
        return float(double(bandLeft) + double(bandWidth) - double(itemWidth));
    return bandLeft;
}

// The locale's time format for a time of day: its long format without the time-zone field, as
// the platform's own time text has none.
QString timeOfDayFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    // Text between single quotes is literal, so a quoted 't' is kept, and the quote marks
    // themselves are kept too. For example, "HH:mm:ss t" becomes "HH:mm:ss" once simplified
    // removes the trailing space.
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            kept += c;
    }
    return kept.simplified();
}

// Leaves width and Left at this part's values; only stringX is put back, by the callers.
void drawPart(clsText& item, DrawTarget& obj, const QString& part, float left, float sRate)
{
    item.stringX = part;
    item.width = lineBoxWidth(part, item.fontsize);
    item.Left = left;
    item.PrintIt(obj, sRate);
}

} // namespace

// Positions are 1-based; returns null outside 1..Count().
std::shared_ptr<clsText> TextContainer::Item(int index) const
{
    if (index < 1 || index > Count())
        return nullptr;
    return m_entries[size_t(index - 1)].second;
}

std::shared_ptr<clsText> TextContainer::Item(const QString& key) const
{
    const int i = find(key);
    return i < 0 ? nullptr : m_entries[size_t(i)].second;
}

QStringList TextContainer::Keys() const
{
    QStringList keys;
    for (const auto& entry : m_entries)
        keys << entry.first;
    return keys;
}

int TextContainer::find(const QString& key) const
{
    return m_positions.value(key, -1);
}

// Refuses a null text or a key already present; the new entry's index is the count before
// appending.
bool TextContainer::add(const QString& key, std::shared_ptr<clsText> text)
{
    if (!text || find(key) >= 0)
        return false;
    m_positions.insert(key, Count());
    m_entries.emplace_back(key, std::move(text));
    return true;
}

bool TextContainer::replace(const QString& key, std::shared_ptr<clsText> text)
{
    const int i = find(key);
    if (!text || i < 0)
        return false;
    m_entries[size_t(i)].second = std::move(text);
    return true;
}

// Erasing shifts every later entry down by one, so their stored positions are rewritten to keep
// the hash matching the vector indices.
bool TextContainer::remove(const QString& key)
{
    const int i = find(key);
    if (i < 0)
        return false;
    m_entries.erase(m_entries.begin() + i);
    m_positions.remove(key);
    for (size_t later = size_t(i); later < m_entries.size(); ++later)
        m_positions[m_entries[later].first] = int(later);
    return true;
}

// The tag is set to the key only once the text is accepted, so a refused text keeps its own tag.
bool clsCollection::AddText(const QString& key, std::shared_ptr<clsText> text)
{
    if (!text || m_texts.Exists(key))
        return false;
    text->tag = key;
    return m_texts.add(key, std::move(text));
}

bool clsCollection::RemoveText(const QString& key)
{
    return m_texts.remove(key);
}

// Replaces in place, keeping the key's position in the order.
bool clsCollection::EditText(const QString& key, std::shared_ptr<clsText> text)
{
    if (!text || !m_texts.Exists(key))
        return false;
    text->tag = key;
    return m_texts.replace(key, std::move(text));
}

// Items are stacked, so heights add; a zero height is filled from GetHeight and kept on the item.
float clsCollection::GetHeight()
{
    float sum = 0;
    for (const auto& [key, item] : m_texts.entries()) {
        if (item->height == 0)
            item->height = item->GetHeight();
        sum += item->height;
    }
    return sum;
}

// Items stand side by side in the vertical layout, so widths add; a zero width is filled from
// GetWidthVer and kept.
float clsCollection::GetWidth()
{
    float sum = 0;
    for (const auto& [key, item] : m_texts.entries()) {
        if (item->width == 0)
            item->width = item->GetWidthVer();
        sum += item->width;
    }
    return sum;
}

// Each item takes the next band down, with y advancing by its height. A text holding a middle or
// right part is drawn as three pieces across width: left at Left, middle centred, right flush
// right, ignoring the item's own Align. Otherwise the whole expanded text is placed by Align. For
// example, "Page &P|of|&S" on page 3 of 10 prints "Page 3", "of" and "10".
void clsCollection::PrintIt(DrawTarget& obj, float width, float Left, float Top, int pages,
                            int cutpages, int page, int cutpage, float sRate)
{
    float y = 0;
    for (const auto& [key, item] : m_texts.entries()) {
        const QString stored = item->stringX;
        const QString expanded = ExpandTextMacros(stored, pages, cutpages, page, cutpage);
        const AlignedParts parts = SplitAlignedText(expanded);
        if (item->rowheight == 0)
            item->rowheight = item->GetHeight();
        if (item->height == 0)
            item->height = item->GetHeight();
        item->Top = Top + y;
        if (!parts.middle.isEmpty() || !parts.right.isEmpty()) {
            drawPart(*item, obj, parts.left, Left, sRate);
            const float middleWidth = lineBoxWidth(parts.middle, item->fontsize);
            drawPart(*item, obj, parts.middle, alignedLeft(tymiddle, Left, width, middleWidth), sRate);
            const float rightWidth = lineBoxWidth(parts.right, item->fontsize);
            drawPart(*item, obj, parts.right, alignedLeft(tyRight, Left, width, rightWidth), sRate);
        } else {
            const float itemWidth = lineBoxWidth(expanded, item->fontsize);
            drawPart(*item, obj, expanded, alignedLeft(item->Align, Left, width, itemWidth), sRate);
        }
        item->stringX = stored;
        y += item->height;
    }
}

// Each item is a column at the next x. Its height is one line per character, and tymiddle or
// tyRight centres it or pushes it to the bottom of height. x advances by the stored width, which
// GetWidth fills when it is zero.
void clsCollection::PrintItVer(DrawTarget& obj, float height, float Left, float Top, int pages,
                               int cutpages, int page, int cutpage, float sRate)
{
    float x = 0;
    for (const auto& [key, item] : m_texts.entries()) {
        const QString stored = item->stringX;
        item->stringX = ExpandTextMacros(stored, pages, cutpages, page, cutpage);
        item->Left = Left + x;
        item->height = item->GetHeightVer();
        if (item->Align == tymiddle)
            item->Top = float(double(Top) + (double(height) - double(item->height)) / 2);
        else if (item->Align == tyRight)
            item->Top = float(double(Top) + double(height) - double(item->height));
        else
            item->Top = Top;
        if (item->rowheight == 0)
            item->rowheight = item->GetHeight();
        // Height is zero here only for an empty text, which then falls back to one line's height.
        if (item->height == 0)
            item->height = item->GetHeight();
        item->PrintItVer(obj, sRate);
        item->stringX = stored;
        x += item->width;
    }
}

// The letters are D for date, T for time, P for page, C for cut page, S for page count and A for
// cut-page count, in either case. "&&" is protected first, so "&&P" prints "&P" rather than the
// page number. A text without '&' is returned unchanged without reading the clock.
QString ExpandTextMacros(const QString& text, int pages, int cutpages, int page, int cutpage)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    const QLocale locale; // the default locale: the host chooses it
    const QDateTime now = services::Clock::now();
    const std::pair<QChar, QString> macros[] = {
        {QLatin1Char('D'), locale.toString(now.date(), QLocale::ShortFormat)},
        {QLatin1Char('T'), locale.toString(now.time(), timeOfDayFormat(locale))},
        {QLatin1Char('P'), QString::number(page)},
        {QLatin1Char('C'), QString::number(cutpage)},
        {QLatin1Char('S'), QString::number(pages)},
        {QLatin1Char('A'), QString::number(cutpages)},
    };
    QString s = text;
    s.replace(QStringLiteral("&&"), QString(Placeholder));
    for (const auto& [letter, value] : macros) {
        s.replace(QLatin1Char('&') + letter, value);
        s.replace(QLatin1Char('&') + letter.toLower(), value);
    }
    s.replace(Placeholder, QLatin1Char('&'));
    return s;
}

// "||" stands for a literal '|'. With no single '|', everything stays in left; one gives left and
// right; two give left, middle and right, and any later '|' stays in right. For example, "a||b|c"
// splits into left "a|b" and right "c".
AlignedParts SplitAlignedText(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral("||"), QString(Placeholder));
    AlignedParts parts{s, {}, {}};
    const qsizetype a = s.indexOf(QLatin1Char('|'));
    if (a >= 0) {
        parts.left = s.left(a);
        const qsizetype b = s.indexOf(QLatin1Char('|'), a + 1);
        if (b >= 0) {
            parts.middle = s.mid(a + 1, b - a - 1);
            parts.right = s.mid(b + 1);
        } else {
            parts.right = s.mid(a + 1);
        }
    }
    for (QString* part : {&parts.left, &parts.middle, &parts.right})
        part->replace(Placeholder, QLatin1Char('|'));
    return parts;
}

} // namespace pagecraft
