// Printing through the real spooler onto the virtual PDF printer that ./test.sh starts, and reading
// the PDF back: page count, paper size, and the ASCII text the font allows to be extracted.
#include "OutputFixtures.h"
#include "platform/printer/PrinterService.h"
#include "tests/support/CupsPdf.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace pagecraft;
using namespace testing_support;

namespace {

class SpoolerPrint : public CupsPdfTest
{
protected:
    // The job takes the program's name as its title; cups-pdf names the file after it.
    QString printAs(const QString& title, const std::function<bool()>& print)
    {
        QCoreApplication::setApplicationName(title);
        if (!print())
            return {};
        return waitForPrintedPdf(pdf, title);
    }

    static void addTitle(Report& report)
    {
        auto title = std::make_shared<clsText>();
        title->stringX = QStringLiteral("Page &P-&C of &S-&A");
        report.Title()->AddText(QStringLiteral("t"), title);
        report.CalPage();
    }
};

TEST_F(SpoolerPrint, everyPartArrivesAsOneSheetOfTheReportPageInOrder)
{
    auto report = fixtures::report({3, 120, 5000}, 11906, 16838, Portrait);
    addTitle(*report);
    const int pages = report->pages();
    const int cutpages = report->cutpages();
    ASSERT_GE(pages, 2);
    ASSERT_EQ(cutpages, 2);

    const QString path = printAs(QStringLiteral("pagecraft-print-parts"), [&] {
        return report->Export2Prn(1, 1, pages, cutpages, pdf.name);
    });
    ASSERT_FALSE(path.isEmpty());
    const auto sizes = pdfPageSizes(path);
    ASSERT_EQ(sizes.size(), pages * cutpages);
    int sheet = 0;
    for (int page = 1; page <= pages; ++page) {
        for (int cutpage = 1; cutpage <= cutpages; ++cutpage) {
            ++sheet;
            EXPECT_NEAR(sizes[sheet - 1].width(), 595.3, 1.0);
            EXPECT_NEAR(sizes[sheet - 1].height(), 841.9, 1.0);
            const QString expected = QStringLiteral("Page %1-%2 of %3-%4").arg(page).arg(cutpage).arg(pages).arg(cutpages);
            EXPECT_TRUE(pdfPageText(path, sheet).contains(expected)) << expected.toStdString();
        }
    }
}

TEST_F(SpoolerPrint, aNameOfNoInstalledPrinterPrintsOnTheCurrentPrinter)
{
    // The test scheduler's only queue is the virtual PDF printer, and none is marked as default.
    auto report = fixtures::report({3, 20, 3000}, 11906, 16838, Portrait);
    addTitle(*report);
    const QString path = printAs(QStringLiteral("pagecraft-print-unnamed"), [&] {
        return report->Export2Prn(1, 1, 1, 1, QStringLiteral("no such printer"));
    });
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(pdfPageSizes(path).size(), 1);
}

TEST_F(SpoolerPrint, aLandscapeReportIsPrintedAcrossItsUprightPaper)
{
    auto report = fixtures::report({3, 20, 3000}, 16838, 11906, Landscape);
    addTitle(*report);
    const QString path = printAs(QStringLiteral("pagecraft-print-landscape"), [&] {
        return report->Export2Prn(1, 1, 1, 1, pdf.name);
    });
    ASSERT_FALSE(path.isEmpty());
    const auto sizes = pdfPageSizes(path);
    ASSERT_EQ(sizes.size(), 1);
    // A4 either way round: the spooler turns the landscape sheet onto the upright paper.
    EXPECT_NEAR(qMin(sizes[0].width(), sizes[0].height()), 595.3, 1.0);
    EXPECT_NEAR(qMax(sizes[0].width(), sizes[0].height()), 841.9, 1.0);
}

TEST_F(SpoolerPrint, fittingPrintsOnThePrintersCurrentPaper)
{
    auto report = fixtures::report({3, 20, 3000}, 30000, 20000, Portrait);
    addTitle(*report);
    const auto paper = printer::PrinterService::instance().paperTwips(pdf.name, QPageLayout::Portrait);
    ASSERT_TRUE(paper.has_value());
    float rate = 1;
    const QString path = printAs(QStringLiteral("pagecraft-print-fit"), [&] {
        return report->Export2Prn(1, 1, 1, 1, pdf.name, rate, true);
    });
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FLOAT_EQ(rate, qMin(float(qRound(paper->width())) / 30000.0f, float(qRound(paper->height())) / 20000.0f));
    const auto sizes = pdfPageSizes(path);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_NEAR(sizes[0].width(), paper->width() / 20, 1.0);
    EXPECT_NEAR(sizes[0].height(), paper->height() / 20, 1.0);
    EXPECT_TRUE(pdfPageText(path, 1).contains(QStringLiteral("Page 1-1 of 1-1")));
}

} // namespace
