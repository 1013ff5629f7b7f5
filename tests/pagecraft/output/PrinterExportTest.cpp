// Printing page parts: which parts go on which sheet in what order, the progress after each page,
// the paper and scale of the job, the printer chosen, refusals, and a failure in the middle.
#include "OutputFixtures.h"
#include "ScriptedPrinters.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

// A title "P<page>.<cutpage>" on every sheet names the part printed there.
void markParts(Report& report)
{
    // &P and &C in the title text become the page and cut-page numbers, so the part printed on a
    // sheet shows as a mark such as P2.3.
    auto title = std::make_shared<clsText>();
    title->stringX = QStringLiteral("P&P.&C");
    report.Title()->AddText(QStringLiteral("part"), title);
    // The fixture computed the pages before the title existed; computing again puts the title into
    // the layout.
    report.CalPage();
}

// Joins the marks found on each sheet with '+', so a sheet carrying two parts would show as
// "P1.1+P1.2" and fail the comparison.
QStringList partsOnSheets(const fixtures::RecordedJob& job)
{
    QStringList parts;
    for (const QStringList& sheet : job.sheets) {
        // The pattern is anchored, so only texts that are a whole mark count, not table cells such
        // as "r1c2".
        const auto marks = sheet.filter(QRegularExpression(QStringLiteral("^P\\d+\\.\\d+$")));
        parts << marks.join(QLatin1Char('+'));
    }
    return parts;
}

// The first argument of each PrintProgress emission, in emission order.
QList<int> progressValues(const QSignalSpy& spy)
{
    QList<int> values;
    for (const auto& call : spy)
        values << call.at(0).toInt();
    return values;
}

struct Range
{
    int pageFrom, cutPageFrom, pageTo, cutPageTo;
};

struct RangeCase
{
    const char* name;
    int rows;    // 10 rows: 2 pages, 50 rows: 8 pages (page height 4000)
    float width; // 4300: 3 cut pages, 11906: 1 cut page
    Range range;
    QStringList parts;
    QList<int> progress;
};

class PrintRange : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(PrintRange, printsThePartsInOrderOneSheetEachWithProgressAfterEachPage)
{
    const RangeCase& c = GetParam();
    fixtures::ScriptedPrinters printers;
    auto report = fixtures::report({3, c.rows, 3000}, c.width, 4000);
    markParts(*report);
    QSignalSpy progress(report.get(), &Report::PrintProgress);

    // "PDF" is one of the scripted printer names; the scale keeps its default.
    ASSERT_TRUE(report->Export2Prn(c.range.pageFrom, c.range.cutPageFrom, c.range.pageTo, c.range.cutPageTo,
                                   QStringLiteral("PDF")));
    ASSERT_EQ(printers.jobs.size(), 1u);
    // Exactly one job, and it ended normally rather than being aborted.
    EXPECT_TRUE(printers.jobs[0].finished);
    EXPECT_EQ(partsOnSheets(printers.jobs[0]), c.parts);
    // Progress comes once per whole page, not per cut page.
    EXPECT_EQ(progressValues(progress), c.progress);
}

// Progress is the share of pages done, in percent and rounded: 3 pages give 33.3, 66.7, 100 → 33,
// 67, 100; 8 pages give 12.5 → 12, 37.5 → 38, 62.5 → 62, 87.5 → 88, halves going to the even
// number.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PrintRange,
    ::testing::Values(
        RangeCase{"twoPagesOfThreeCutPages", 10, 4300, {1, 1, 2, 3},
                  {"P1.1", "P1.2", "P1.3", "P2.1", "P2.2", "P2.3"}, {50, 100}},
        RangeCase{"cutPagesTwoToThreeOfOnePage", 10, 4300, {1, 2, 1, 3}, {"P1.2", "P1.3"}, {100}},
        RangeCase{"cutLimitsOnFirstAndLastPageOnly", 10, 4300, {1, 2, 2, 1}, {"P1.2", "P1.3", "P2.1"},
                  {50, 100}},
        RangeCase{"pagesThreeToFive", 50, 11906, {3, 1, 5, 1}, {"P3.1", "P4.1", "P5.1"}, {33, 67, 100}},
        RangeCase{"eightPagesRoundHalvesToEven", 50, 11906, {1, 1, 8, 1},
                  {"P1.1", "P2.1", "P3.1", "P4.1", "P5.1", "P6.1", "P7.1", "P8.1"},
                  {12, 25, 38, 50, 62, 75, 88, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintRefusal, refusedArgumentsPrintNothing)
{
    fixtures::ScriptedPrinters printers;
    auto report = fixtures::report({3, 10, 3000}, 11906, 4000); // 2 pages
    // The scale is passed as a variable because Export2Prn can write a fitted scale back into it.
    float rate = 6;
    EXPECT_FALSE(report->Export2Prn(1, 1, 3, 1, QStringLiteral("PDF")));    // beyond the pages
    EXPECT_FALSE(report->Export2Prn(0, 1, 1, 1, QStringLiteral("PDF")));    // page 0
    EXPECT_FALSE(report->Export2Prn(2, 1, 1, 1, QStringLiteral("PDF")));    // backwards
    EXPECT_FALSE(report->Export2Prn(1, 1, 1, 1, QStringLiteral("PDF"), rate)); // scale 6
    float tooSmall = 0.05f;
    // 0.05 is refused while 0.1 prints, so 0.1 lies inside the range; that call makes the only job
    // so far.
    EXPECT_FALSE(report->Export2Prn(1, 1, 1, 1, QStringLiteral("PDF"), tooSmall));
    float smallest = 0.1f;
    EXPECT_TRUE(report->Export2Prn(1, 1, 1, 1, QStringLiteral("PDF"), smallest));
    EXPECT_EQ(printers.jobs.size(), 1u);

    // Paper set but no grid attached.
    Report empty;
    empty.SetPrinter(11906, 16838, Portrait);
    EXPECT_FALSE(empty.Export2Prn(1, 1, 1, 1, QStringLiteral("PDF")));
    // Zero-size paper makes an otherwise printable report refuse.
    report->SetPrinter(0, 0, Portrait);
    EXPECT_FALSE(report->Export2Prn(1, 1, 1, 1, QStringLiteral("PDF")));
    Report uncomputed; // attached, but its pages never computed
    const auto host = fixtures::grid({3, 10, 3000});
    ASSERT_TRUE(uncomputed.AttachFlexGrid(host.get()));
    uncomputed.SetPrinter(11906, 16838, Portrait);
    EXPECT_FALSE(uncomputed.Export2Prn(1, 1, 1, 1, QStringLiteral("PDF")));
    // None of the refused calls opened a job.
    EXPECT_EQ(printers.jobs.size(), 1u);
}

TEST(PrintScale, fittingTakesTheSmallerRatioOfTheCurrentPaperAndWritesItBack)
{
    fixtures::ScriptedPrinters printers;
    auto report = fixtures::report({3, 10, 3000}, 16838, 11906, Portrait);
    // Fitting replaces it: width 11906/16838 ≈ 0.707 and height 16838/11906 ≈ 1.414; the smaller
    // ratio is written back.
    float rate = 6; // out of range, but fitting replaces it
    ASSERT_TRUE(report->Export2Prn(1, 1, 1, 1, QStringLiteral("PDF"), rate, true));
    EXPECT_FLOAT_EQ(rate, 11906.0f / 16838.0f);
    ASSERT_EQ(printers.jobs.size(), 1u);
    // With fitting, the job leaves the printer's paper as it is and only sets the orientation from
    // the report.
    EXPECT_FALSE(printers.jobs[0].setup.paper.has_value()); // the printer keeps its paper
    EXPECT_EQ(printers.jobs[0].setup.orientation, QPageLayout::Portrait);
}

struct FitCase
{
    const char* name;
    QSizeF portraitPaper; // the printer's current paper, twips
    float width, height;
    typeOrient orient;
    float scale;
};

class PrintFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(PrintFit, theScaleIsTheSmallerRatioOfTheSheetInWholeTwipsToThePage)
{
    const FitCase& c = GetParam();
    fixtures::ScriptedPrinters printers;
    // The printer's current paper in portrait, which fitting compares the page against.
    printers.portraitPaper = c.portraitPaper;
    auto report = fixtures::report({3, 10, 3000}, c.width, c.height, c.orient);
    float rate = 1;
    ASSERT_TRUE(report->Export2Prn(1, 1, 1, 1, QStringLiteral("PDF"), rate, true));
    EXPECT_FLOAT_EQ(rate, c.scale);
}

// heightRatioSmaller: 11906/11906 = 1 and 16838/33676 = 0.5, so 0.5. enlarges: both ratios are 2.
// landscapeTurnsTheSheet: the sheet is turned to 16838 x 11906, which matches the page at ratio 1.
INSTANTIATE_TEST_SUITE_P(
    Fit, PrintFit,
    ::testing::Values(
        FitCase{"widthRatioSmaller", {11906, 16838}, 16838, 11906, Portrait, 11906.0f / 16838.0f},
        FitCase{"heightRatioSmaller", {11906, 16838}, 11906, 33676, Portrait, 0.5f},
        FitCase{"landscapeTurnsTheSheet", {11906, 16838}, 16838, 11906, Landscape, 1.0f},
        // A4 from points is 11905.51 x 16837.8 twips: whole twips 11906 x 16838.
        FitCase{"sidesRoundedToWholeTwips", {11905.51, 16837.8}, 11906, 16838, Portrait, 1.0f},
        FitCase{"enlarges", {11906, 16838}, 5953, 8419, Portrait, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Millimetres to twips at 1440 per inch and 25.4 mm per inch; 210 mm gives about 11905.5.
QSizeF paperTwips(const printer::JobSetup& setup)
{
    return setup.paper->size(QPageSize::Millimeter) * (1440 / 25.4);
}

TEST(PrintScale, withoutFittingTheSheetIsTheReportPageInItsOrientation)
{
    fixtures::ScriptedPrinters printers;
    auto portrait = fixtures::report({3, 10, 3000}, 11906, 16838, Portrait);
    ASSERT_TRUE(portrait->Export2Prn(1, 1, 1, 1, QStringLiteral("PDF")));
    auto landscape = fixtures::report({3, 10, 3000}, 16838, 11906, Landscape);
    ASSERT_TRUE(landscape->Export2Prn(1, 1, 1, 1, QStringLiteral("PDF")));

    ASSERT_EQ(printers.jobs.size(), 2u);
    for (const auto& job : printers.jobs) {
        ASSERT_TRUE(job.setup.paper.has_value());
        // The size goes through millimetres, so a few twips of rounding are allowed.
        EXPECT_NEAR(paperTwips(job.setup).width(), 11906, 3); // upright paper, short side first
        EXPECT_NEAR(paperTwips(job.setup).height(), 16838, 3);
    }
    // Both jobs get the same upright A4 sheet; landscape is carried by the orientation alone.
    EXPECT_EQ(printers.jobs[0].setup.orientation, QPageLayout::Portrait);
    EXPECT_EQ(printers.jobs[1].setup.orientation, QPageLayout::Landscape);
}

TEST(PrintPrinter, theExactNameChoosesThePrinterAndAnyOtherNameTheDefault)
{
    fixtures::ScriptedPrinters printers;
    auto report = fixtures::report({3, 10, 3000}, 11906, 4000);
    // Only an exact, case-sensitive name picks a printer; "pdf", an unknown name and the empty
    // name all go to the default "Office".
    for (const char* name : {"PDF", "pdf", "Nowhere", ""})
        EXPECT_TRUE(report->Export2Prn(1, 1, 1, 1, QString::fromLatin1(name))) << name;
    ASSERT_EQ(printers.jobs.size(), 4u);
    EXPECT_EQ(printers.jobs[0].setup.printerName, QStringLiteral("PDF"));
    EXPECT_EQ(printers.jobs[1].setup.printerName, QStringLiteral("Office"));
    EXPECT_EQ(printers.jobs[2].setup.printerName, QStringLiteral("Office"));
    EXPECT_EQ(printers.jobs[3].setup.printerName, QStringLiteral("Office"));

    // With no printers installed and no default, Export2Prn fails and opens no job.
    printers.names.clear();
    printers.defaultName.clear();
    EXPECT_FALSE(report->Export2Prn(1, 1, 1, 1, QStringLiteral("PDF")));
    EXPECT_EQ(printers.jobs.size(), 4u);
}

TEST(PrintPrinter, withoutADefaultPrinterAnyOtherNamePrintsOnTheFirstInstalled)
{
    fixtures::ScriptedPrinters printers;
    // "Second" is listed first; with no default it takes every name that matches none, while "PDF"
    // still picks itself.
    printers.names = {QStringLiteral("Second"), QStringLiteral("PDF")};
    printers.defaultName.clear();
    auto report = fixtures::report({3, 10, 3000}, 11906, 4000);
    EXPECT_TRUE(report->Export2Prn(1, 1, 1, 1, QStringLiteral("Nowhere")));
    EXPECT_TRUE(report->Export2Prn(1, 1, 1, 1, QStringLiteral("PDF")));
    ASSERT_EQ(printers.jobs.size(), 2u);
    EXPECT_EQ(printers.jobs[0].setup.printerName, QStringLiteral("Second"));
    EXPECT_EQ(printers.jobs[1].setup.printerName, QStringLiteral("PDF"));
}

TEST(PrintFailure, aSheetThePrinterRefusesAbortsTheJob)
{
    fixtures::ScriptedPrinters printers;
    printers.failingNewPage = 2; // the third part's sheet
    auto report = fixtures::report({3, 10, 3000}, 4300, 4000);
    markParts(*report);
    QSignalSpy progress(report.get(), &Report::PrintProgress);

    // The sheet fails within page 1, so the job is aborted, never finished, and no progress is
    // reported.
    EXPECT_FALSE(report->Export2Prn(1, 1, 2, 3, QStringLiteral("PDF")));
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_TRUE(printers.jobs[0].aborted);
    EXPECT_FALSE(printers.jobs[0].finished);
    EXPECT_EQ(partsOnSheets(printers.jobs[0]), (QStringList{"P1.1"}));
    EXPECT_TRUE(progress.isEmpty());
}

} // namespace
