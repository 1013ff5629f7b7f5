// Text collections: keys, page macros, the left|middle|right split and the strips.
#include "pagecraft/RecordingTarget.h"
#include "pagecraft/clsCollection.h"
#include "platform/services/Clock.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

// A text item with the given string and font size; every other field keeps its default.
std::shared_ptr<clsText> item(const QString& s, float fontsize = 9)
{
    auto t = std::make_shared<clsText>();
    t->stringX = s;
    t->fontsize = fontsize;
    return t;
}

} // namespace

TEST(TextCollection, ExpandsPageMacros)
{
    // Clock::fix freezes the time that the &D and &T macros read, and the test sets it back to an
    // empty QDateTime at the end.
    services::Clock::fix(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
    const QString date = QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    // The expected results show that the arguments (5, 3, 2, 1) stand for &S, &A, &P and &C.
    // Letters are case-insensitive, "&&" is a literal ampersand, and an unknown macro such as &x
    // stays as it is.
    const std::pair<QString, QString> cases[] = {
        {"&P/&S-&C/&A", "2/5-1/3"},
        {"&p/&s-&c/&a", "2/5-1/3"},
        {"&&D", "&D"},
        {"&&&P", "&2"},
        {"no macro", "no macro"},
        {"&D", date},
        {"&x", "&x"},
    };
    for (const auto& [text, expanded] : cases)
        EXPECT_EQ(ExpandTextMacros(text, 5, 3, 2, 1), expanded) << text.toStdString();
    services::Clock::fix(QDateTime());
}

TEST(TextCollection, DateMacroFollowsTheDefaultLocale)
{
    const QDateTime now(QDate(2026, 12, 17), QTime(14, 30, 15));
    services::Clock::fix(now);
    // The default locale is saved for restoring after the loop, because setDefault changes it for
    // the whole process.
    const QLocale before;
    struct Case
    {
        QLocale locale;
        QString notExpected; // what another locale prints
    };
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Each case also checks that the date differs from the other locale's form, so the test fails
    // if the default locale were ignored.
    const Case cases[] = {
        {chinese, QLocale::c().toString(now.date(), QLocale::ShortFormat)},
        {QLocale::c(), chinese.toString(now.date(), QLocale::ShortFormat)},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        const QString date = ExpandTextMacros(QStringLiteral("&D"), 1, 1, 1, 1);
        EXPECT_EQ(date, c.locale.toString(now.date(), QLocale::ShortFormat)) << c.locale.name().toStdString();
        EXPECT_NE(date, c.notExpected);
    }
    QLocale::setDefault(before);
    services::Clock::fix(QDateTime());
}

TEST(TextCollection, TimeMacroIsTheTimeOfDayWithoutAZone)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 30, 15));
    services::Clock::fix(now);
    const QString time = ExpandTextMacros(QStringLiteral("&T"), 1, 1, 1, 1);
    services::Clock::fix(QDateTime());
    // Only minutes and seconds are checked, so the hour may be printed in either 12- or 24-hour
    // form.
    EXPECT_TRUE(time.contains(QStringLiteral("30:15"))) << time.toStdString();
    EXPECT_FALSE(time.contains(now.timeZoneAbbreviation())) << time.toStdString();
    EXPECT_EQ(time, time.trimmed());
}

TEST(TextCollection, SplitsLinesAtBars)
{
    struct Case
    {
        QString text, left, middle, right;
    };
    // The text splits into at most three parts at the first two bars; any further bars stay in the
    // right part. "||" is an escaped literal bar, so "x||y|z" gives left "x|y" and right "z". With
    // a single bar, the text after it goes right, not to the middle.
    const Case cases[] = {
        {"a|b|c", "a", "b", "c"}, {"a|b", "a", "", "b"},   {"|b", "", "", "b"},
        {"a|b|c|d", "a", "b", "c|d"}, {"x||y|z", "x|y", "", "z"}, {"x||y", "x|y", "", ""},
        {"plain", "plain", "", ""},
    };
    for (const Case& c : cases) {
        const AlignedParts parts = SplitAlignedText(c.text);
        EXPECT_EQ(parts.left, c.left) << c.text.toStdString();
        EXPECT_EQ(parts.middle, c.middle) << c.text.toStdString();
        EXPECT_EQ(parts.right, c.right) << c.text.toStdString();
    }
}

TEST(TextCollection, KeysAddRemoveAndEdit)
{
    clsCollection collection;
    auto first = item("one");
    // Adding stamps the item's tag with its key; a duplicate key or a null item is refused.
    EXPECT_TRUE(collection.AddText("k1", first));
    EXPECT_EQ(first->tag, QStringLiteral("k1"));
    EXPECT_FALSE(collection.AddText("k1", item("other")));
    EXPECT_EQ(collection.GetText("k1"), first);
    EXPECT_FALSE(collection.AddText("k2", nullptr));
    EXPECT_TRUE(collection.AddText("k2", item("two")));
    EXPECT_EQ(collection.GetText("absent"), nullptr);
    EXPECT_FALSE(collection.RemoveText("absent"));

    auto replacement = item("edited");
    replacement->tag = QStringLiteral("stale");
    EXPECT_TRUE(collection.EditText("k1", replacement));
    EXPECT_EQ(replacement->tag, QStringLiteral("k1")); // the item keeps the key it is stored under
    EXPECT_EQ(collection.texts().Keys(), (QStringList{"k1", "k2"}));
    EXPECT_FALSE(collection.EditText("absent", item("x")));

    EXPECT_TRUE(collection.RemoveText("k1"));
    // A removed key added again goes to the end, so the order is insertion order, and Item counts
    // from 1.
    EXPECT_TRUE(collection.AddText("k1", item("back")));
    EXPECT_EQ(collection.texts().Keys(), (QStringList{"k2", "k1"}));
    EXPECT_EQ(collection.texts().Item(2)->stringX, QStringLiteral("back"));

    // Removing from the middle: the keys after it are still found under their own items.
    auto third = item("three");
    EXPECT_TRUE(collection.AddText("k3", third));
    EXPECT_TRUE(collection.RemoveText("k1"));
    EXPECT_EQ(collection.GetText("k3"), third);
    EXPECT_EQ(collection.GetText("k2")->stringX, QStringLiteral("two"));
    EXPECT_EQ(collection.GetText("k1"), nullptr);
    EXPECT_TRUE(collection.EditText("k3", item("edited three")));
    EXPECT_EQ(collection.texts().Item(2)->stringX, QStringLiteral("edited three"));
    EXPECT_EQ(collection.texts().Keys(), (QStringList{"k2", "k3"}));
}

TEST(TextCollection, HeightsAndStackedLines)
{
    // An empty collection has zero size and draws nothing.
    clsCollection empty;
    EXPECT_FLOAT_EQ(empty.GetHeight(), 0);
    EXPECT_FLOAT_EQ(empty.GetWidth(), 0);
    RecordingTarget nothing;
    empty.PrintIt(nothing, 5000, 0, 0, 1, 1, 1, 1, 1);
    EXPECT_TRUE(nothing.texts().isEmpty());

    clsCollection collection;
    collection.AddText("a", item("first", 9));
    collection.AddText("b", item("second", 12));
    EXPECT_FLOAT_EQ(collection.GetHeight(), 646.7712f);
    RecordingTarget target;
    // Lines stack down from the given top: "b" starts one 9-point line below "a".
    collection.PrintIt(target, 5000, 100, 1000, 1, 1, 1, 1, 1);
    EXPECT_FLOAT_EQ(collection.GetText("a")->Top, 1000);
    EXPECT_FLOAT_EQ(collection.GetText("b")->Top, 1000 + 293.3856f);
    EXPECT_EQ(collection.GetText("a")->stringX, QStringLiteral("first"));
}

TEST(TextCollection, PlacesLeftMiddleAndRightParts)
{
    clsCollection collection;
    collection.AddText("line", item("ab|cd|ef"));
    RecordingTarget target;
    collection.PrintIt(target, 6000, 1000, 0, 1, 1, 1, 1, 1);
    ASSERT_EQ(target.textStrings(), (QStringList{"ab", "cd", "ef"}));
    // box is one part's width: 180 for "ab" at 9 points plus 113.3856 of padding. Each text starts
    // 56.6928, half the padding, into its box. The left part sits at x, the middle part is
    // centred, and the right part ends flush with the width.
    const double box = 180 + 113.3856 + 0.0001;
    EXPECT_NEAR(target.texts()[0].x, 1000 + 56.6928, 1e-2);
    EXPECT_NEAR(target.texts()[1].x, 1000 + (6000 - box) / 2 + 56.6928, 1e-2);
    EXPECT_NEAR(target.texts()[2].x, 1000 + 6000 - box + 56.6928, 1e-2);
    // The stored item keeps its bars after drawing.
    EXPECT_EQ(collection.GetText("line")->stringX, QStringLiteral("ab|cd|ef"));
}

TEST(TextCollection, OneBarGivesALeftAndARightPart)
{
    const double box = 90 + 113.3856 + 0.0001;
    struct Case
    {
        QString text;
        QStringList drawn; // the non-empty parts, left to right
        std::vector<double> x;
    };
    // With one bar, the text after it is drawn flush right. An empty part may still be drawn as an
    // empty string, which the loop drops before comparing.
    const Case cases[] = {
        {"a|b", {"a", "b"}, {56.6928, 6000 - box + 56.6928}},
        {"|b", {"b"}, {6000 - box + 56.6928}},
    };
    for (const Case& c : cases) {
        clsCollection collection;
        collection.AddText("line", item(c.text));
        RecordingTarget target;
        collection.PrintIt(target, 6000, 0, 0, 1, 1, 1, 1, 1);
        QStringList drawn = target.textStrings();
        drawn.removeAll(QString());
        EXPECT_EQ(drawn, c.drawn) << c.text.toStdString();
        for (qsizetype i = 0; i < c.drawn.size() && i < drawn.size(); ++i)
            EXPECT_NEAR(target.find(c.drawn[i])->x, c.x[size_t(i)], 1e-2) << c.text.toStdString();
    }
}

TEST(TextCollection, UnsplitLineFollowsItsAlignmentAndKeepsBars)
{
    clsCollection collection;
    // "x||y" has no single bar, so the item's own right alignment applies and the text is drawn
    // with both bars. Its box of 360 is four characters of 90.
    auto line = item("x||y");
    line->Align = tyRight;
    collection.AddText("line", line);
    RecordingTarget target;
    collection.PrintIt(target, 6000, 0, 0, 1, 1, 1, 1, 1);
    ASSERT_EQ(target.textStrings(), QStringList{"x||y"});
    const double box = 360 + 113.3856 + 0.0001;
    EXPECT_NEAR(target.texts()[0].x, 6000 - box + 56.6928, 1e-2);
}

TEST(TextCollection, StripsStandSideBySide)
{
    clsCollection strip;
    // Strips stand vertically, each as wide as one 9-point line (180 + 113.3856), and CJK text is
    // drawn down the strip one character at a time.
    auto a = item("汉字");
    a->Align = tymiddle;
    strip.AddText("a", a);
    strip.AddText("b", item("x"));
    EXPECT_FLOAT_EQ(strip.GetWidth(), 2 * (180 + 113.3856f));
    RecordingTarget target;
    strip.PrintItVer(target, 3000, 500, 1000, 1, 1, 1, 1, 1);
    ASSERT_EQ(target.textStrings(), (QStringList{"汉", "字", "x"}));
    // The middle-aligned strip centres its 360 of text height in the 3000 given.
    EXPECT_FLOAT_EQ(a->Top, 1000 + (3000 - 360) / 2.0f);
    // The second strip starts one strip width to the right, and "x" is centred across it:
    // (293.3856 - 90) / 2.
    EXPECT_NEAR(target.texts()[2].x, 500 + 293.3856 + (293.3856 - 90) / 2, 1e-2);
    EXPECT_NEAR(target.texts()[2].y, 1000, 1e-3);
}
