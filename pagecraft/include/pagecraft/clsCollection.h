#pragma once
// A keyed set of text items in insertion order: the title, header, footer and tail lines of a
// report, and its left and right strips of vertical text.
#include "pagecraft/clsText.h"

#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace pagecraft {

class DrawTarget;

// The items of a collection with their keys, in insertion order. Items are shared, not copied.
class PAGECRAFT_EXPORT TextContainer
{
public:
    using Entry = std::pair<QString, std::shared_ptr<clsText>>;

    int Count() const { return int(m_entries.size()); }
    // The item at index (1-based), or null.
    std::shared_ptr<clsText> Item(int index) const;
    // The item under key, or null.
    std::shared_ptr<clsText> Item(const QString& key) const;
    bool Exists(const QString& key) const { return find(key) >= 0; }
    QStringList Keys() const;
    const std::vector<Entry>& entries() const { return m_entries; }

    bool add(const QString& key, std::shared_ptr<clsText> text);
    bool replace(const QString& key, std::shared_ptr<clsText> text);
    bool remove(const QString& key);

private:
    int find(const QString& key) const;

    std::vector<Entry> m_entries;
    QHash<QString, int> m_positions; // key -> index in m_entries, so a key is found without a scan
};

class PAGECRAFT_EXPORT clsCollection : public Object
{
public:
    QString progId() const override { return QStringLiteral("Pagecraft.clsCollection"); }

    typeAlignMode AlignMode = tyContent;

    TextContainer& texts() { return m_texts; }
    const TextContainer& texts() const { return m_texts; }

    std::shared_ptr<clsText> GetText(const QString& key) const { return m_texts.Item(key); }
    // Adds text under a new key and makes the key its tag; false for an existing key or no item.
    bool AddText(const QString& key, std::shared_ptr<clsText> text);
    bool RemoveText(const QString& key);
    // Puts text in the place of the item under key; the item takes the key as its tag.
    bool EditText(const QString& key, std::shared_ptr<clsText> text);

    // Sum of the items' heights; an item of height 0 first gets its one-line height.
    float GetHeight();
    // Sum of the items' widths; an item of width 0 first gets its column width.
    float GetWidth();

    // Draws the items as lines stacked downward in the band (Left, Top, width), with page macros.
    void PrintIt(DrawTarget& obj, float width, float Left, float Top, int pages, int cutpages,
                 int page, int cutpage, float sRate);
    // Draws the items as vertical columns side by side from (Left, Top) within height.
    void PrintItVer(DrawTarget& obj, float height, float Left, float Top, int pages, int cutpages,
                    int page, int cutpage, float sRate);

private:
    TextContainer m_texts;
};

// The page macros &D &T &P &C &S &A (either case) replaced; && gives one &.
PAGECRAFT_EXPORT QString ExpandTextMacros(const QString& text, int pages, int cutpages, int page,
                                          int cutpage);

struct AlignedParts
{
    QString left;
    QString middle;
    QString right;
};
// Splits a line at "|" into left, middle and right parts; "||" stands for one bar.
PAGECRAFT_EXPORT AlignedParts SplitAlignedText(const QString& text);

} // namespace pagecraft
