// Numeric boxes (accept, reformat, or silently put the last accepted text back) and the shared
// window routines.
#include "pagecraft/windows/ModDeclare.h"
#include "pagecraft/windows/ModFmtData.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

// ValidateNumberBox takes max before min. It returns true only when the accepted value changes,
// and stores the shown text as the tag. Out-of-range or unreadable input is not clamped but
// replaced by the tag. For example, " 99.6 " with 0 decimals rounds to 100, which equals the tag
// "100", so the result is false.
TEST(NumberBox, acceptsNumbersInRangeAndPutsTheLastTextBackOtherwise)
{
    struct Case { QString tag; QString typed; qint16 decimals; double min, max; QString shown; bool changed; };
    const Case cases[] = {
        {"100", "250", 0, 10, 500, "250", true},
        {"100", "10", 0, 10, 500, "10", true},       // at min
        {"100", "500", 0, 10, 500, "500", true},     // at max
        {"100", "5", 0, 10, 500, "100", false},      // below: not clamped
        {"100", "501", 0, 10, 500, "100", false},
        {"100", "abc", 0, 10, 500, "100", false},
        {"100", "", 0, 10, 500, "100", false},
        {"100", "inf", 0, 10, 500, "100", false},
        {"100", "nan", 0, 10, 500, "100", false},
        {"100", "1e400", 0, 10, 500, "100", false},
        {"100", " 99.6 ", 0, 10, 500, "100", false}, // whole number 100: the same as before
        {"12.0", "12", 1, 2, 2000, "12.0", false},   // the same value in another form
        {"12.0", "12.34", 1, 2, 2000, "12.3", true},
        {"12.0", "-3", 1, -5, 2000, "-3.0", true},
        {"3", "-1", 0, -1, 10, "-1", true},
    };
    for (const Case& c : cases) {
        QLineEdit box;
        box.setText(c.typed);
        // The tag is the last accepted text, which a refused entry falls back to.
        setBoxTag(&box, c.tag);
        EXPECT_EQ(ValidateNumberBox(&box, c.decimals, c.max, c.min), c.changed) << c.typed.toStdString();
        EXPECT_EQ(box.text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(boxTag(&box), c.shown);
    }
}

// FormatNumberBox rewrites the text with the given decimals and makes that the new tag. For
// example, "2.24" at 1 decimal becomes "2.2".
TEST(NumberBox, formattingMakesTheCanonicalTextTheAcceptedOne)
{
    struct Case { QString text; qint16 decimals; QString shown; };
    const Case cases[] = {{"100", 0, "100"}, {"7", 1, "7.0"}, {"0", 1, "0.0"}, {"2.24", 1, "2.2"}};
    for (const Case& c : cases) {
        QLineEdit box;
        box.setText(c.text);
        FormatNumberBox(&box, c.decimals);
        EXPECT_EQ(box.text(), c.shown) << c.text.toStdString();
        EXPECT_EQ(boxTag(&box), c.shown);
    }
}

// Surrounding spaces are ignored. Empty, unreadable, infinite and overflowing text all read as 0,
// just as "0" does.
TEST(NumberBox, numberInBoxReadsWhatTheBoxShowsAndZeroForAnythingElse)
{
    struct Case { QString text; double value; };
    const Case cases[] = {{"12.5", 12.5}, {" 7 ", 7}, {"-3.0", -3}, {"", 0}, {"abc", 0}, {"inf", 0}, {"1e400", 0}};
    for (const Case& c : cases) {
        QLineEdit box;
        box.setText(c.text);
        EXPECT_EQ(NumberInBox(&box), c.value) << c.text.toStdString();
    }
}

TEST(WindowRoutines, selectAllTextSelectsEvenInADisabledBox)
{
    QLineEdit box;
    box.setText("123.5");
    box.setEnabled(false);
    SelectAllText(&box);
    EXPECT_EQ(box.selectedText(), "123.5");
}

// The frame, title bar included, is compared with the full screen geometry, allowing 1 pixel of
// rounding.
TEST(WindowRoutines, centerFormCentresOnTheWholeScreen)
{
    QWidget window;
    window.resize(300, 200);
    CenterForm(&window);
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

// Each call inverts whether header sections are clickable, so two calls restore the starting
// state.
TEST(WindowRoutines, flatListViewHeaderToggles)
{
    QTreeWidget list;
    const bool before = list.header()->sectionsClickable();
    FlatListViewHeader(&list);
    EXPECT_NE(list.header()->sectionsClickable(), before);
    FlatListViewHeader(&list);
    EXPECT_EQ(list.header()->sectionsClickable(), before);
}

} // namespace
