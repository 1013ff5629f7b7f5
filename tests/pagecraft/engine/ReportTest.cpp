// The report object: defaults, setters, refusals, CalPage and the layout of one page part.
#include "EngineFixtures.h"
#include "FakeHosts.h"
#include "pagecraft/PaperDefaults.h"
#include "pagecraft/RecordingTarget.h"
#include "pagecraft/Report.h"
#include "tests/support/ScriptedServices.h"

#include <QSignalSpy>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <limits>

using namespace pagecraft;

namespace {

// Page size in twips, 11906 x 16838 for portrait A4. Tests that need the no-printer case build a
// default-constructed PaperDefaults instead.
PaperDefaults a4Printer()
{
    return {true, 11906, 16838, Portrait};
}

// Every report of these tests sees an A4 default printer, whatever the machine has.
class DefaultPrinterEnvironment : public ::testing::Environment
{
public:
    // Installed once for the whole run. Tests that swap in another source restore a4Printer
    // straight after building their report, so later tests still see A4.
    void SetUp() override { setPaperDefaultsSource(a4Printer); }
    // Resetting to an empty source leaves no hook from the tests behind after the run.
    void TearDown() override { setPaperDefaultsSource({}); }
};

// Registering at static initialisation runs the environment before the first test without a custom
// main. The pointer is kept only so the call happens; gtest owns the environment.
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new DefaultPrinterEnvironment);

// Builds one text item for a section. The strip items below get widths equal to the strips they
// fill (600 and 400).
std::shared_ptr<clsText> line(const QString& s, float width = 0)
{
    auto t = std::make_shared<clsText>();
    t->stringX = s;
    t->width = width;
    return t;
}

// Row 0 is the column header H1/H2. Data row r holds "a<r>" and "b<r>", so a drawn string names
// both its row and its column, e.g. "a13" is the first row of page 2.
std::vector<QStringList> twoColumnGrid(int dataRows)
{
    std::vector<QStringList> cells{{"H1", "H2"}};
    for (int r = 1; r <= dataRows; ++r)
        cells.push_back({QStringLiteral("a%1").arg(r), QStringLiteral("b%1").arg(r)});
    return cells;
}

// A table of two 4000-twip columns (header row and data rows of 300) on a page 12000 x 6000 with
// margins of 1000 left and right and 500 top and bottom, a left strip of 600 and a right one of 400,
// one-line title, header, footer and tail (293.3856 each).
class LaidOutReport : public ::testing::Test
{
protected:
    // The ASSERTs end setup at once if the page or margins are refused. Printable width is 12000 -
    // 2000 = 10000. The table and strips take 8000 + 600 + 400, which leaves 1000 for alignment to
    // share out.
    void SetUp() override
    {
        grid.widths = {4000, 4000};
        ASSERT_TRUE(report.SetPrinter(12000, 6000, Portrait));
        ASSERT_TRUE(report.SetMargin(1000, 500, 1000, 500));
        ASSERT_TRUE(report.AttachFlexGrid(&grid));
        report.LeftSection()->AddText("l", line("左", 600));
        report.RightSection()->AddText("r", line("右", 400));
        // "&P/&S" prints as the page number and page count, e.g. "title 1/2".
        report.Title()->AddText("t", line("title &P/&S"));
        report.Header()->AddText("h", line("header"));
        report.Footer()->AddText("f", line("footer"));
        report.Tail()->AddText("t", line("tail"));
    }

    // Draws one page part at scale 1 and hands back what was recorded. A refused draw is reported,
    // but the test goes on.
    RecordingTarget draw(int page, int cutpage = 1)
    {
        RecordingTarget target;
        EXPECT_TRUE(report.PrintIt(target, page, cutpage, 1));
        return target;
    }

    // The widths are set in SetUp before the grid is attached.
    fixtures::FakeFlexGrid grid{twoColumnGrid(20), 1};
    Report report;
};

} // namespace

TEST(ReportObject, DefaultsComeFromTheDefaultPrinter)
{
    Report report;
    EXPECT_FLOAT_EQ(report.width(), 11906);
    EXPECT_FLOAT_EQ(report.height(), 16838);
    EXPECT_EQ(report.orient(), Portrait);
    // The default margins are 113.3856 twips, twice the 56.6928 inset a text item keeps on each
    // side.
    EXPECT_FLOAT_EQ(report.LeftMargin(), 113.3856f);
    EXPECT_FLOAT_EQ(report.BottomMargin(), 113.3856f);
    EXPECT_EQ(report.Align(), tyLeft);
    EXPECT_FALSE(report.HasData());

    // With no printer, a report constructed now has a 0 x 0 page. The source is restored before
    // any assertion can end the test.
    setPaperDefaultsSource([] { return PaperDefaults{}; });
    Report noPrinter;
    setPaperDefaultsSource(a4Printer);
    EXPECT_FLOAT_EQ(noPrinter.width(), 0);
    EXPECT_FLOAT_EQ(noPrinter.height(), 0);
}

TEST(ReportObject, SetPrinterAndSetMarginAcceptOnlySoundValues)
{
    Report report;
    // A negative width is refused and leaves the A4 size in place. A zero size is accepted here,
    // but Preview refuses it later.
    EXPECT_FALSE(report.SetPrinter(-1, 100, Portrait));
    EXPECT_FLOAT_EQ(report.width(), 11906);
    EXPECT_TRUE(report.SetPrinter(0, 0, Landscape));
    EXPECT_TRUE(report.SetPrinter(10000, 8000, Landscape));
    EXPECT_EQ(report.orient(), Landscape);

    struct Case
    {
        float left, top, right, bottom;
        bool accepted;
    };
    // The page is now 10000 x 8000. Opposite margins must sum to strictly less than the page side:
    // 5000 + 5000 = 10000 is refused, 4999 + 5000 is accepted. Likewise 4000 + 4000 = 8000 is
    // refused and 3999 + 4000 is accepted. Any negative margin is refused.
    const Case cases[] = {
        {5000, 0, 5000, 0, false}, {4999, 0, 5000, 0, true}, {0, 4000, 0, 4000, false},
        {0, 3999, 0, 4000, true},  {-1, 0, 0, 0, false},     {0, 0, 0, -0.5f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report.SetMargin(c.left, c.top, c.right, c.bottom), c.accepted) << c.left << " " << c.top;
        // Only accepted cases check that the value was stored.
        if (c.accepted) {
            EXPECT_FLOAT_EQ(report.RightMargin(), c.right);
        }
    }
}

TEST(ReportObject, SetPrinterAndSetMarginRefuseInfinityAndNaN)
{
    Report report;
    ASSERT_TRUE(report.SetPrinter(10000, 8000, Landscape));
    ASSERT_TRUE(report.SetMargin(100, 200, 300, 400));
    constexpr float infinity = std::numeric_limits<float>::infinity();
    for (const float bad : {infinity, -infinity, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(report.SetPrinter(bad, 8000, Portrait)) << bad;
        EXPECT_FALSE(report.SetPrinter(10000, bad, Portrait)) << bad;
        EXPECT_FALSE(report.SetMargin(bad, 0, 0, 0)) << bad;
        EXPECT_FALSE(report.SetMargin(0, 0, 0, bad)) << bad;
    }
    // No refused call, for any bad argument, changed the size, orientation or margins set before
    // the loop.
    EXPECT_FLOAT_EQ(report.width(), 10000);
    EXPECT_FLOAT_EQ(report.height(), 8000);
    EXPECT_EQ(report.orient(), Landscape);
    EXPECT_FLOAT_EQ(report.LeftMargin(), 100);
    EXPECT_FLOAT_EQ(report.BottomMargin(), 400);
}

TEST(ReportObject, PreviewRefusesWithoutDataOrPageSize)
{
    // Records every message box the report shows, with its text and title.
    testing_support::ScriptedMessages messages;
    setPaperDefaultsSource([] { return PaperDefaults{}; });
    Report report;
    setPaperDefaultsSource(a4Printer);
    // The data check comes before the page-size check: with neither present, only the "no data,
    // cannot preview" message appears.
    EXPECT_FALSE(report.Preview());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("没有数据，无法预览！"));
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("Pagecraft"));

    fixtures::FakeFlexGrid grid(twoColumnGrid(2), 1);
    ASSERT_TRUE(report.AttachFlexGrid(&grid));
    EXPECT_FALSE(report.Preview());
    // The second refusal says no printer is available or no paper size is set.
    EXPECT_EQ(messages.lastText(), QStringLiteral("没有可用的打印机或未设定纸张大小！"));

    ASSERT_TRUE(report.SetPrinter(11906, 16838, Portrait));
    messages.clear();
    // The preview is modal: close it as soon as it is open.
    QTimer::singleShot(0, [] {
        if (QWidget* preview = QApplication::activeModalWidget())
            preview->close();
    });
    EXPECT_TRUE(report.Preview());
    // A preview that opens shows no message.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(ReportObject, CountsAndDrawingBeforeTheFirstComputation)
{
    Report report;
    EXPECT_EQ(report.pages(), 0);
    EXPECT_EQ(report.cutpages(), 0);
    RecordingTarget target;
    // Before CalPage there are no page parts, so drawing page 1 fails. CalPage without data fails
    // without starting progress.
    EXPECT_FALSE(report.PrintIt(target, 1, 1, 1));
    QSignalSpy progress(&report, &Report::InitProgress);
    EXPECT_FALSE(report.CalPage());
    EXPECT_TRUE(progress.isEmpty());

    fixtures::FakeFlexGrid grid(twoColumnGrid(3), 1);
    ASSERT_TRUE(report.AttachFlexGrid(&grid));
    // Attaching data does not compute pages by itself. Counts stay 0 and nothing is drawn until
    // CalPage runs.
    EXPECT_EQ(report.pages(), 0);
    EXPECT_FALSE(report.PrintIt(target, 1, 1, 1));
    EXPECT_TRUE(target.texts().isEmpty());
}

TEST(ReportObject, PassesTheBodysProgressOn)
{
    Report report;
    fixtures::FakeFlexGrid grid(twoColumnGrid(4), 1);
    ASSERT_TRUE(report.AttachFlexGrid(&grid));
    QSignalSpy progress(&report, &Report::InitProgress);
    ASSERT_TRUE(report.CalPage());
    // Four data rows give four InitProgress signals, the last at 100.
    ASSERT_EQ(progress.size(), 4);
    EXPECT_EQ(progress.last()[0].toInt(), 100);
}

TEST(ReportObject, FactoryCreatesEveryClassByItsName)
{
    for (const char* name : {"Pagecraft.Report", "Pagecraft.clsText", "Pagecraft.clsColHeader", "Pagecraft.clsCellNew",
                             "Pagecraft.clsContent", "Pagecraft.clsCollection", "Pagecraft.clsCell"}) {
        // Each name yields an object whose progId() returns that same name.
        const auto object = createObject(QString::fromLatin1(name));
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(object->progId(), QString::fromLatin1(name));
    }
    // An unknown name gives null. createObjectAs gives null when the name makes a class other than
    // the one asked for.
    EXPECT_EQ(createObject("Pagecraft.Nothing"), nullptr);
    EXPECT_TRUE(createObjectAs<Report>("Pagecraft.Report"));
    EXPECT_FALSE(createObjectAs<Report>("Pagecraft.clsText"));
}

TEST_F(LaidOutReport, ComputesPagesAgainstFirstMiddleAndLastHeights)
{
    ASSERT_TRUE(report.CalPage());
    // Body room: 6000 - 1000 - 300 (column header) - title - tail = 4113.2288; page 1 less the
    // header holds 12 rows, page 2 the other 8.
    EXPECT_EQ(report.pages(), 2);
    EXPECT_EQ(report.cutpages(), 1);
    // 24 cells are 12 rows of two columns.
    EXPECT_EQ(report.Content()->pagePart(1, 1).size(), 24u);
}

TEST_F(LaidOutReport, PlacesTableAndStripsByAlignment)
{
    struct Case
    {
        typeAlign align;
        float table, leftStrip;
    };
    // The left strip sits at the margin (1000) and the table follows it at 1600. Centring adds
    // half the spare 1000 to both, and right alignment adds all of it. The right strip stays at
    // 12000 - 1000 - 400 = 10600. A value outside the three named ones puts the table at 0, with
    // the strip 600 further left.
    const Case cases[] = {{tyLeft, 1600, 1000}, {tymiddle, 2100, 1500}, {tyRight, 2600, 2000}, {typeAlign(3), 0, -600}};
    ASSERT_TRUE(report.CalPage());
    for (const Case& c : cases) {
        report.setAlign(c.align);
        const RecordingTarget target = draw(1);
        // "H1" is 180 wide and centred in its 4000 column.
        EXPECT_NEAR(target.find("H1")->x, c.table + (4000 - 180) / 2.0, 1e-2) << c.align;
        EXPECT_FLOAT_EQ(report.LeftSection()->GetText("l")->Left, c.leftStrip) << c.align;
        EXPECT_FLOAT_EQ(report.RightSection()->GetText("r")->Left, 10600) << c.align;
    }
}

TEST_F(LaidOutReport, TitleSpansThePageOrTheTable)
{
    ASSERT_TRUE(report.CalPage());
    report.setAlign(tymiddle);
    report.Title()->AlignMode = tyPage;
    draw(1);
    // In page mode the title starts at the left margin; in content mode it starts with the centred
    // table at 2100.
    EXPECT_FLOAT_EQ(report.Title()->GetText("t")->Left, 1000);
    report.Title()->AlignMode = tyContent;
    draw(1);
    EXPECT_FLOAT_EQ(report.Title()->GetText("t")->Left, 2100);
}

TEST_F(LaidOutReport, StacksTitleHeaderTableFooterAndTail)
{
    ASSERT_TRUE(report.CalPage());
    // 293.3856 is one text row of 180 plus two insets of 56.6928. A row of it centres its text
    // 56.6928 down; a 300 table row centres it 60 down.
    const float line = 293.3856f;
    const RecordingTarget first = draw(1);
    EXPECT_EQ(first.texts().first().text, QStringLiteral("title 1/2"));
    EXPECT_NEAR(first.find("title 1/2")->y, 500 + (line - 180) / 2, 1e-2);
    EXPECT_NEAR(first.find("header")->y, 500 + line + (line - 180) / 2, 1e-2);
    EXPECT_NEAR(first.find("H1")->y, 500 + 2 * line + 60, 1e-2);
    EXPECT_NEAR(first.find("a1")->y, 500 + 2 * line + 300 + 60, 1e-2);
    // The footer appears only after the last rows, so page 1 has none.
    EXPECT_EQ(first.find("footer"), nullptr);
    // The tail is pinned above the bottom margin whatever the table's length.
    EXPECT_NEAR(first.find("tail")->y, 6000 - 500 - line + (line - 180) / 2, 1e-2);
    // A strip in table mode starts level with the column header.
    EXPECT_FLOAT_EQ(report.LeftSection()->GetText("l")->Top, 500 + 2 * line);

    const RecordingTarget second = draw(2);
    // The header is on page 1 only. Page 2 starts the column header straight below the title.
    EXPECT_EQ(second.find("header"), nullptr);
    EXPECT_NEAR(second.find("H1")->y, 500 + line + 60, 1e-2);
    EXPECT_NEAR(second.find("a13")->y, 500 + line + 300 + 60, 1e-2);
    // The footer follows the column header and the 8 remaining rows.
    EXPECT_NEAR(second.find("footer")->y, 500 + line + 300 + 8 * 300 + (line - 180) / 2, 1e-2);
    EXPECT_NEAR(second.find("tail")->y, 6000 - 500 - line + (line - 180) / 2, 1e-2);
    EXPECT_NE(second.find("title 2/2"), nullptr);
}

TEST_F(LaidOutReport, RefusesMissingPagePartsAndScalesOfZeroOrBelow)
{
    ASSERT_TRUE(report.CalPage());
    RecordingTarget target;
    // Page 3 and cut page 2 do not exist, page 0 is out of range, and scales of 0 or below are
    // refused. None of these draws anything.
    EXPECT_FALSE(report.PrintIt(target, 3, 1, 1));
    EXPECT_FALSE(report.PrintIt(target, 1, 2, 1));
    EXPECT_FALSE(report.PrintIt(target, 0, 1, 1));
    EXPECT_FALSE(report.PrintIt(target, 1, 1, 0));
    EXPECT_FALSE(report.PrintIt(target, 1, 1, -1));
    EXPECT_TRUE(target.texts().isEmpty());
    // Scale 0.5 halves every coordinate and the 9-point font.
    EXPECT_TRUE(report.PrintIt(target, 1, 1, 0.5f));
    EXPECT_NEAR(target.find("H1")->x, (1600 + (4000 - 180) / 2.0) * 0.5, 1e-2);
    EXPECT_DOUBLE_EQ(target.find("H1")->fontSize, 4.5);
}

TEST_F(LaidOutReport, WideTableSplitsIntoCutPages)
{
    // The printable width is now 6000, less 1000 of strips, which leaves 5000. Two 4000 columns
    // cannot share it, so each gets a cut page.
    ASSERT_TRUE(report.SetMargin(3000, 500, 3000, 500));
    ASSERT_TRUE(report.CalPage());
    EXPECT_EQ(report.cutpages(), 2);
    const RecordingTarget first = draw(1, 1);
    const RecordingTarget second = draw(1, 2);
    EXPECT_NE(first.find("a1"), nullptr);
    EXPECT_EQ(first.find("b1"), nullptr);
    EXPECT_NE(second.find("b1"), nullptr);
    EXPECT_NE(second.find("H2"), nullptr);
    EXPECT_NE(second.find("header"), nullptr); // the header is on every cut page of page 1
}

TEST_F(LaidOutReport, OnePageReportShowsEveryPartOnOneSheet)
{
    fixtures::FakeFlexGrid small{twoColumnGrid(3), 1};
    small.widths = {4000, 4000};
    // Attaching a second grid replaces the fixture's one. Its three rows and the footer all fit
    // one page.
    ASSERT_TRUE(report.AttachFlexGrid(&small));
    ASSERT_TRUE(report.CalPage());
    ASSERT_EQ(report.pages(), 1);
    const RecordingTarget sheet = draw(1);
    for (const char* part : {"title 1/1", "header", "左", "右", "H1", "H2", "a3", "b3", "footer", "tail"})
        EXPECT_NE(sheet.find(QString::fromUtf8(part)), nullptr) << part;
    const float line = 293.3856f;
    // The footer lies below the title, header, column header and three rows.
    EXPECT_NEAR(sheet.find("footer")->y, 500 + 2 * line + 300 + 3 * 300 + (line - 180) / 2, 1e-2);
}

TEST_F(LaidOutReport, StripHeightIsThePrintableHeightLessTheRunningTop)
{
    // Printable height 5000; a strip item of one character is 180 high.
    struct Case
    {
        typeAlignMode mode;
        typeAlign align;
        int page;
        float top;
    };
    // page1Top is 1086.7712, so a right-aligned strip item ends at 1086.7712 + (5000 - 1086.7712)
    // = 5000 rather than 5500. In page mode the running top is 500, so the item ends at 5500.
    const float line = 293.3856f;
    const float page1Top = 500 + 2 * line; // below title and header
    const Case cases[] = {
        {tyContent, tyLeft, 1, page1Top},
        {tyContent, tyLeft, 2, 500 + line},
        {tyContent, tyRight, 1, 5000 - 180}, // ends at y + (5000 - y), not on the bottom margin
        {tyContent, tyRight, 2, 5000 - 180},
        {tyContent, tymiddle, 1, page1Top + (5000 - page1Top - 180) / 2},
        {tyPage, tyLeft, 1, 500},
        {tyPage, tyRight, 2, 500 + 5000 - 180},
    };
    ASSERT_TRUE(report.CalPage());
    const auto strip = report.LeftSection()->GetText("l");
    for (const Case& c : cases) {
        report.LeftSection()->AlignMode = c.mode;
        strip->Align = c.align;
        const RecordingTarget target = draw(c.page);
        // The strip item's Top is set during drawing, and the drawn text lands at that same y.
        EXPECT_NEAR(strip->Top, c.top, 1e-2) << c.mode << " " << c.align << " page " << c.page;
        EXPECT_NEAR(target.find(QStringLiteral("左"))->y, c.top, 1e-2);
    }
}

TEST(ReportObject, ModelObjectsCanBeReplacedAndTheNewBodysProgressIsPassedOn)
{
    Report report;
    const auto old = report.Content();
    const auto body = fixtures::body({fixtures::numbered(3)});
    // A null replacement is refused and the previous body stays.
    EXPECT_FALSE(report.setContent(nullptr));
    EXPECT_EQ(report.Content(), old);
    ASSERT_TRUE(report.setContent(body));
    EXPECT_EQ(report.Content(), body);
    const auto title = std::make_shared<clsCollection>();
    EXPECT_FALSE(report.setTitle(nullptr));
    ASSERT_TRUE(report.setTitle(title));
    EXPECT_EQ(report.Title(), title);

    QSignalSpy progress(&report, &Report::InitProgress);
    // Once attached, a body's Merge progress reaches the report: three rows give three signals,
    // the first at 33.
    ASSERT_TRUE(body->Merge(7000, 10000, 10000, 10000));
    ASSERT_EQ(progress.size(), 3);
    EXPECT_EQ(progress[0][0].toInt(), 33);

    // A body that was replaced no longer reports through the report.
    ASSERT_TRUE(report.setContent(fixtures::body({fixtures::numbered(2)})));
    // The old body's Merge still succeeds, but the report no longer emits for it.
    ASSERT_TRUE(body->Merge(7000, 10000, 10000, 10000));
    EXPECT_EQ(progress.size(), 3);
}
