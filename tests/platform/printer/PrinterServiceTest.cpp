// The platform printers through the real spooler: a job names its printer exactly, sets its own
// paper and orientation, and arrives as the pages it drew.
#include "platform/printer/PrinterService.h"
#include "tests/support/CupsPdf.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class SpoolerTest : public CupsPdfTest
{
protected:
    // Prints one line of text per sheet and returns the PDF that arrived.
    QString printSheets(const printer::JobSetup& setup, const QStringList& sheets)
    {
        auto job = printer::PrinterService::instance().startJob(setup);
        if (!job)
            return {};
        QFont font("DejaVu Sans");
        font.setPointSizeF(12);
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            if (i > 0 && !job->newPage())
                return {};
            job->painter().setFont(font);
            job->painter().drawText(QPointF(1440 * job->unitsPerTwip(), 1440 * job->unitsPerTwip()),
                                    sheets[i]);
        }
        if (!job->finish())
            return {};
        return waitForPrintedPdf(pdf, setup.documentName);
    }
};

// A print test without the virtual printer skips saying what is missing: for a run that is not
// root, that the private spooler starts only for root, not to run what was just run.
TEST(VirtualPrinterSkip, theReasonNamesWhatIsMissing)
{
    EXPECT_EQ(missingPrinterReason(false),
              "no virtual PDF printer: the private print spooler (tests/support/services.sh) starts only for root");
    EXPECT_EQ(missingPrinterReason(true),
              "no virtual PDF printer: tests/support/services.sh was not sourced (./test.sh sources it)");
}

TEST_F(SpoolerTest, theVirtualPrinterIsInstalledUnderItsExactName)
{
    auto& printers = printer::PrinterService::instance();
    EXPECT_TRUE(printers.printerNames().contains(pdf.name));
    EXPECT_FALSE(printers.printerNames().contains(pdf.name.toLower()));
    EXPECT_EQ(printers.startJob({pdf.name.toLower(), "never", std::nullopt, QPageLayout::Portrait}),
              nullptr);
}

TEST_F(SpoolerTest, aJobOnItsOwnPaperArrivesWithThatPaperAndItsText)
{
    // 120 x 180 mm in twips.
    const QSizeF paper(120 * 1440 / 25.4, 180 * 1440 / 25.4);
    const QString path = printSheets(
        {pdf.name, "printer-custom-paper", printer::pageSizeFromTwips(paper), QPageLayout::Portrait},
        {"FIRST SHEET", "SECOND SHEET"});
    ASSERT_FALSE(path.isEmpty());
    const auto sizes = pdfPageSizes(path);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_NEAR(sizes[0].width(), 120 / 25.4 * 72, 1.5);
    EXPECT_NEAR(sizes[0].height(), 180 / 25.4 * 72, 1.5);
    EXPECT_TRUE(pdfPageText(path, 1).contains("FIRST SHEET"));
    EXPECT_TRUE(pdfPageText(path, 2).contains("SECOND SHEET"));
}

TEST_F(SpoolerTest, theCurrentPaperInLandscapeSwapsItsSides)
{
    auto& printers = printer::PrinterService::instance();
    const auto portrait = printers.paperTwips(pdf.name, QPageLayout::Portrait);
    const auto landscape = printers.paperTwips(pdf.name, QPageLayout::Landscape);
    ASSERT_TRUE(portrait && landscape);
    EXPECT_LT(portrait->width(), portrait->height());
    EXPECT_EQ(landscape->width(), portrait->height());
    EXPECT_EQ(landscape->height(), portrait->width());
    EXPECT_FALSE(printers.paperTwips("no such printer", QPageLayout::Portrait));
}

} // namespace

namespace {

TEST_F(SpoolerTest, theCurrentPaperAndThePapersThePrinterTakes)
{
    auto& printers = printer::PrinterService::instance();
    const auto paper = printers.currentPaper(pdf.name);
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->id(), QPageSize::A4);
    EXPECT_FALSE(printers.currentPaper("no such printer"));

    const auto mm = [](double width, double height) {
        return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    };
    EXPECT_TRUE(printers.acceptsPaper(pdf.name, QPageSize(QPageSize::A5)));
    EXPECT_TRUE(printers.acceptsPaper(pdf.name, mm(241, 93)));
    EXPECT_FALSE(printers.acceptsPaper(pdf.name, mm(5, 93)));  // below the driver's smallest side
    EXPECT_FALSE(printers.acceptsPaper("no such printer", mm(241, 93)));
}

TEST_F(SpoolerTest, aJobKnowsWhereThePrintableAreaBegins)
{
    auto job = printer::PrinterService::instance().startJob(
        {pdf.name, "printer-printable-origin", QPageSize(QPageSize::A5), QPageLayout::Portrait, true});
    ASSERT_NE(job, nullptr);
    // The virtual PDF printer has no hardware margins.
    EXPECT_EQ(job->printableOrigin(), QPointF(0, 0));
    job->abort();
}

} // namespace
