// Measuring, number formats, wrapping and drawing of a single text item.
#include "pagecraft/RecordingTarget.h"
#include "pagecraft/clsText.h"

#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

// Width 0 unless given. Other tests show that a zero-width box wraps before every character.
clsText textOf(const QString& s, float width = 0)
{
    clsText t;
    t.stringX = s;
    t.width = width;
    return t;
}

} // namespace

TEST(TextItem, MeasuresInGbkBytesWithTwoMillimetreInsets)
{
    // At size 9 each GBK byte is 90 wide, so an ASCII letter is 90 and a Chinese character 180. A
    // row is 180 high.
    EXPECT_FLOAT_EQ(TextWidthOf(QStringLiteral("A"), 9), 90);
    EXPECT_FLOAT_EQ(TextWidthOf(QStringLiteral("汉"), 9), 180);
    EXPECT_FLOAT_EQ(LineHeightOf(9), 180);
    clsText empty;
    EXPECT_EQ(empty.GetRows(), 1);
    // Even an empty item has the 56.6928 inset on both sides, in width and in height.
    EXPECT_FLOAT_EQ(empty.GetWidth(), 113.3856f);
    EXPECT_FLOAT_EQ(empty.GetHeight(), 293.3856f);
    EXPECT_FLOAT_EQ(textOf(QStringLiteral("ab汉")).GetWidth(), 360 + 113.3856f);
    // A vertical column is one character (180) wide plus insets. Its height is 180 per character,
    // whether the character is ASCII or Chinese, with no insets: "汉字ab" gives 720.
    EXPECT_FLOAT_EQ(empty.GetWidthVer(), 180 + 113.3856f);
    EXPECT_FLOAT_EQ(textOf(QStringLiteral("汉字ab")).GetHeightVer(), 4 * 180);
}

TEST(TextItem, RowsNeededInTheBoxWidth)
{
    struct Case
    {
        QString text;
        float width;
        bool autowrap;
        int rows;
    };
    // 48 x at width 500: 386.6144 of room holds four (360), so 12 rows would be needed; the cap is
    // 10. Nine x at width 0 need a row each after the empty first row, which also gives 10.
    const Case cases[] = {
        {QString(12, QLatin1Char('x')), 1000, true, 2}, // nine fit: 923.3856; ten make 1013.3856
        {QString(9, QLatin1Char('x')), 1000, true, 1},
        {QString(12, QLatin1Char('x')), 1000, false, 1},
        {QString(48, QLatin1Char('x')), 500, true, 10}, // four a row: needs 12 rows, capped
        {QStringLiteral("x"), 0, true, 2},             // zero width: row 1 empty, x on row 2
        {QString(9, QLatin1Char('x')), 0, true, 10},
        {QString(), 0, true, 1},
    };
    for (const Case& c : cases) {
        clsText t = textOf(c.text, c.width);
        t.autowrap = c.autowrap;
        EXPECT_EQ(t.GetRows(), c.rows) << c.text.toStdString() << " in " << c.width;
    }
}

TEST(TextItem, TrimsUnwrappedTextToTheBoxWidth)
{
    clsText ascii = textOf(QString(20, QLatin1Char('a')), 1000);
    ascii.autowrap = false;
    ascii.autotrim = true;
    // Trimming measures against the bare box width with no insets. Eleven a are 990 ≤ 1000 and
    // twelve are 1080. Five Chinese characters are 900, and six would be 1080.
    EXPECT_EQ(ascii.GetStr(), QString(11, QLatin1Char('a')));
    clsText chinese = textOf(QString(8, QChar(0x6C49)), 1000);
    chinese.autowrap = false;
    chinese.autotrim = true;
    EXPECT_EQ(chinese.GetStr(), QString(5, QChar(0x6C49)));
    chinese.fieldtype = tyDateTime;
    // Date-time items are not trimmed.
    EXPECT_EQ(chinese.GetStr(), chinese.stringX);
}

TEST(TextItem, FormatsNumbers)
{
    struct Case
    {
        QString stored;
        bool separators;
        int decimals;
        bool showzero;
        QString printed;
    };
    // Decimals -1 keeps the stored digits and adds ".0" to a whole number. Zero decimals drops the
    // separators. Near-zero values with showzero off print empty, as does anything non-numeric
    // unless it is shown as typed.
    const Case cases[] = {
        {"1234.5", true, -1, true, "1,234.5"},
        {"1234.5", true, 2, true, "1,234.50"},
        {"1234.5", false, 2, true, "1234.50"},
        {"1234.5", false, 0, true, "1234"},
        {"1235.5", false, 0, true, "1236"},
        {"1234.5", true, 0, true, "1234"},
        {"1234567", true, -1, true, "1,234,567.0"},
        {"-1234567.126", true, 2, true, "-1,234,567.13"},
        {"0.0000000001", false, -1, false, ""},
        {"-0.001", false, 2, true, "0.00"},
        {"0", false, 2, false, ""},
        {"abc", false, -1, true, "abc"},
        {"abc", true, -1, true, "abc"},
        {"abc", false, 0, true, ""},
        {"abc", false, -1, false, ""},
        {"", false, -1, false, ""},
        {"12", false, -2, true, ""},
        {"99999999999", false, 0, true, ""},
        // Amounts print as typed: from the shortest decimal form, 15 significant digits at most.
        {"9876543.21", true, -1, true, "9,876,543.21"},
        {"-123456789.123", true, -1, true, "-123,456,789.123"},
        {"2.675", false, 2, true, "2.68"},
        {"1.005", true, 2, true, "1.01"},
        {"0.99999", false, 2, true, "1.00"},
        {"-999.996", true, 2, true, "-1,000.00"},
        {"12345678901234567", false, 2, true, "12345678901234600.00"},
        {"0.00001234567", true, -1, true, "0.0000123457"},
    };
    for (const Case& c : cases) {
        clsText t = textOf(c.stored);
        t.fieldtype = tyNumeric;
        t.usesperator = c.separators;
        t.decimalnumber = qint16(c.decimals);
        t.showzero = c.showzero;
        EXPECT_EQ(t.GetStr(), c.printed) << c.stored.toStdString() << " sep " << c.separators << " dec "
                                         << c.decimals;
    }
}

TEST(TextItem, DateTimeItemPrintsAsStored)
{
    clsText t = textOf(QStringLiteral("2024-01-02"));
    t.fieldtype = tyDateTime;
    t.decimalnumber = 2;
    t.usesperator = true;
    t.autotrim = true;
    t.autowrap = false;
    // The numeric format, trim and wrap flags do not touch a date-time item.
    EXPECT_EQ(t.GetStr(), QStringLiteral("2024-01-02"));
}

TEST(TextItem, CloneCopiesEverythingButTheTag)
{
    clsText source = textOf(QStringLiteral("x"), 100);
    source.tag = QStringLiteral("mine");
    source.setOrient(Portrait);
    source.FontBold = true;
    clsText target;
    target.tag = QStringLiteral("kept");
    // Clone writes into the argument, and the target's tag survives.
    source.Clone(target);
    EXPECT_EQ(target.tag, QStringLiteral("kept"));
    EXPECT_EQ(target.stringX, QStringLiteral("x"));
    EXPECT_EQ(target.orient(), Portrait);
    EXPECT_TRUE(target.FontBold);
}

TEST(TextItem, DrawsWrappedRowsCentredInBands)
{
    clsText t = textOf(QString(12, QLatin1Char('x')), 1000);
    t.Left = 100;
    t.Top = 200;
    t.height = 800;
    RecordingTarget target;
    t.PrintIt(target, 1);
    ASSERT_EQ(target.texts().size(), 2);
    EXPECT_EQ(target.texts()[0].text, QString(9, QLatin1Char('x')));
    EXPECT_EQ(target.texts()[1].text, QString(3, QLatin1Char('x')));
    // Text starts one inset (56.6928) right of Left.
    EXPECT_DOUBLE_EQ(target.texts()[0].x, 100 + 56.6928);
    // Two bands of 400, each line of 180 centred: 200 + 110 and 200 + 400 + 110.
    EXPECT_NEAR(target.texts()[0].y, 310, 1e-3);
    EXPECT_NEAR(target.texts()[1].y, 710, 1e-3);
    // These are the default font name and size.
    EXPECT_EQ(target.texts()[0].fontName, QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(target.texts()[0].fontSize, 9);
}

TEST(TextItem, AlignsRowsAndScalesEveryCoordinate)
{
    struct Case
    {
        typeAlign align;
        double x;
    };
    // Centring ignores the insets, (2000 - 360) / 2. Right alignment keeps the right inset.
    const Case cases[] = {{tyLeft, 1000 + 56.6928}, {tymiddle, 1000 + (2000 - 360) / 2.0},
                          {tyRight, 1000 + 2000 - 360 - 56.6928}};
    for (const Case& c : cases) {
        clsText t = textOf(QStringLiteral("abcd"), 2000);
        t.Left = 1000;
        t.Align = c.align;
        t.height = 400;
        RecordingTarget target;
        t.PrintIt(target, 2);
        ASSERT_EQ(target.texts().size(), 1);
        EXPECT_NEAR(target.texts()[0].x, c.x * 2, 1e-2);
        EXPECT_NEAR(target.texts()[0].y, (400 - 180) / 2.0 * 2, 1e-3);
        // Scale 2 doubles coordinates and the 9-point font.
        EXPECT_DOUBLE_EQ(target.texts()[0].fontSize, 18);
    }
}

TEST(TextItem, DrawsAtMostTenRowsAndOneWithoutWrapping)
{
    clsText wrapping = textOf(QString(48, QLatin1Char('x')), 500); // four a row, twelve rows
    RecordingTarget target;
    wrapping.PrintIt(target, 1);
    EXPECT_EQ(target.texts().size(), 10);
    clsText single = textOf(QString(12, QLatin1Char('x')), 1000);
    single.autowrap = false;
    RecordingTarget one;
    single.PrintIt(one, 1);
    ASSERT_EQ(one.texts().size(), 1);
    // Unwrapped, only the first row is drawn, cut where wrapping would break it: 9 x make 923.3856
    // ≤ 1000.
    EXPECT_EQ(one.texts()[0].text, QString(9, QLatin1Char('x')));
}

TEST(TextItem, NumbersAreNeverBroken)
{
    clsText t = textOf(QStringLiteral("1234567.5"), 300);
    t.fieldtype = tyNumeric;
    t.usesperator = true;
    RecordingTarget target;
    t.PrintIt(target, 1);
    // Width 300 would hold two characters, yet the whole formatted number is drawn as one string.
    EXPECT_EQ(target.textStrings(), QStringList{QStringLiteral("1,234,567.5")});
}

TEST(TextItem, DrawingFillsAZeroHeight)
{
    clsText t = textOf(QStringLiteral("a"), 1000);
    RecordingTarget target;
    t.PrintIt(target, 1);
    // Drawing a zero-height item sets its height and row height to one row, 180 + 113.3856.
    EXPECT_FLOAT_EQ(t.height, 293.3856f);
    EXPECT_FLOAT_EQ(t.rowheight, 293.3856f);
}

TEST(TextItem, BorderIsBottomAndRightEdgeWithScaledLineWidth)
{
    struct Case
    {
        float rate;
        int width;
    };
    // The line width is the scale rounded, halves going to the even neighbour, and 0.5 still gives
    // 1: 1.5 → 2, 2.5 → 2, 3.5 → 4.
    for (const Case c : {Case{0.5f, 1}, Case{1.0f, 1}, Case{1.5f, 2}, Case{2.5f, 2}, Case{3.5f, 4}}) {
        clsText t = textOf(QStringLiteral("a"), 1000);
        t.drawBorder = true;
        t.Left = 10;
        t.Top = 20;
        t.height = 300;
        RecordingTarget target;
        t.PrintIt(target, c.rate);
        ASSERT_EQ(target.lines().size(), 2);
        EXPECT_EQ(target.lines()[0].width, c.width) << c.rate;
        // The bottom edge is drawn first, from Left to Left + width at Top + height. The right
        // edge follows at Left + width.
        const DrawnLine bottom = target.lines()[0];
        EXPECT_NEAR(bottom.x1, 10 * c.rate, 1e-3);
        EXPECT_NEAR(bottom.y1, 320 * c.rate, 1e-3);
        EXPECT_NEAR(bottom.x2, 1010 * c.rate, 1e-3);
        const DrawnLine right = target.lines()[1];
        EXPECT_NEAR(right.x1, 1010 * c.rate, 1e-3);
        EXPECT_NEAR(right.y1, 20 * c.rate, 1e-3);
        EXPECT_NEAR(right.y2, 320 * c.rate, 1e-3);
    }
}

TEST(TextItem, DrawsVerticalColumnOfCharacters)
{
    clsText t = textOf(QStringLiteral("汉a"));
    t.Left = 0;
    t.Top = 1000;
    t.width = 300;
    t.height = 1000;
    t.Align = tymiddle;
    RecordingTarget target;
    t.PrintItVer(target, 1);
    ASSERT_EQ(target.texts().size(), 2);
    // Each character is centred across the 300 width: 180 for "汉", 90 for "a". The 360-high column
    // is centred in 1000.
    EXPECT_NEAR(target.texts()[0].x, (300 - 180) / 2.0, 1e-3);
    EXPECT_NEAR(target.texts()[0].y, 1000 + (1000 - 360) / 2.0, 1e-3);
    EXPECT_NEAR(target.texts()[1].x, (300 - 90) / 2.0, 1e-3);
    EXPECT_NEAR(target.texts()[1].y, 1000 + (1000 - 360) / 2.0 + 180, 1e-3);
}

TEST(TextItem, BoxNarrowerThanTheFirstCharacterLeavesRowOneEmpty)
{
    // 56.6928 + 90 + 56.6928 > 100: a break falls before every character.
    clsText wrapping = textOf(QStringLiteral("ab"), 100);
    wrapping.height = 900;
    EXPECT_EQ(wrapping.GetRows(), 3);
    RecordingTarget target;
    wrapping.PrintIt(target, 1);
    // Three rows split the 900 height into bands of 300, so "a" is centred in the second band.
    EXPECT_EQ(target.textStrings(), (QStringList{"", "a", "b"}));
    EXPECT_NEAR(target.texts()[1].y, 300 + (300 - 180) / 2.0, 1e-3); // row 2 of three bands

    clsText single = textOf(QStringLiteral("ab"), 100);
    single.autowrap = false;
    RecordingTarget one;
    single.PrintIt(one, 1);
    // Unwrapped, the single drawn row is the empty first row.
    EXPECT_EQ(one.textStrings(), QStringList{QString()});
}

TEST(TextItem, BorderUsesTheHeightFromBeforeDrawing)
{
    clsText t = textOf(QStringLiteral("a"), 1000);
    t.drawBorder = true;
    t.Top = 500;
    RecordingTarget target;
    t.PrintIt(target, 1);
    ASSERT_EQ(target.lines().size(), 2);
    // The border is drawn from the height of 0, so the right edge collapses to one point at y 500.
    EXPECT_DOUBLE_EQ(target.lines()[0].y1, 500); // the bottom edge of a box of height 0
    EXPECT_DOUBLE_EQ(target.lines()[1].y2, 500);
    EXPECT_FLOAT_EQ(t.height, 293.3856f); // filled in afterwards, with the row height
    EXPECT_FLOAT_EQ(t.rowheight, 293.3856f);
}
