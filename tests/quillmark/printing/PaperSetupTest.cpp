// The invoice paper of the program's jobs: kept, set to a user-defined size and put back, on the
// real queue (its own paper is A4), and the refusals without a printer or without the paper.
#include "tests/quillmark/printing/InvoicePrintFixture.h"
#include "tests/quillmark/printing/ScriptedInvoicePrinters.h"

#include "quillmark/printing/mPrint.h"

namespace {

using namespace printing_testing;
using quillmark::DeviceSettings;
using services::MessageIcon;

constexpr int16_t kA4 = 9;

class PaperSetup : public InvoicePrintFixture
{
protected:
    static DeviceSettings paper() { return quillmark::invoicePaperSettings(quillmark::currentPrinterName()).value_or(DeviceSettings{}); }
};

TEST_F(PaperSetup, SaveSetAndRestoreOnTheRealQueue)
{
    if (!printerReady)
        GTEST_SKIP() << testing_support::missingPrinterReason();
    const QStringList defaults = storedDefaults(pdf.name);
    const DeviceSettings a4{14, kA4, 2970, 2100};
    const DeviceSettings invoice{14, 256, 930, 2410};
    EXPECT_EQ(paper(), a4);

    // Restore before any save puts nothing back: never a paper of 0 x 0.
    EXPECT_TRUE(quillmark::RestorePrinterSetting(nullptr));
    EXPECT_EQ(paper(), a4);

    EXPECT_TRUE(quillmark::SavePrinterSetting(nullptr));
    EXPECT_EQ(quillmark::SavedDevMode(), a4);
    EXPECT_TRUE(quillmark::SetCustomPaper(nullptr, {241000, 93000}));
    EXPECT_EQ(paper(), invoice);
    const printer::JobSetup job = quillmark::invoiceJobSetup();
    EXPECT_EQ(job.printerName, pdf.name);
    EXPECT_EQ(job.paper->size(QPageSize::Millimeter), QSizeF(241, 93));
    EXPECT_TRUE(quillmark::RestorePrinterSetting(nullptr));
    EXPECT_EQ(paper(), (DeviceSettings{2, kA4, 2970, 2100}));

    // A side whose tenths exceed 16 bits keeps its value; the other side and the code are set.
    EXPECT_TRUE(quillmark::SetCustomPaper(nullptr, {3276750, 50000}));
    EXPECT_EQ(paper(), (DeviceSettings{14, 256, 500, 2100}));

    // A save after the invoice paper keeps that paper, and a restore brings it back.
    EXPECT_TRUE(quillmark::SetCustomPaper(nullptr, {241000, 93000}));
    EXPECT_TRUE(quillmark::SavePrinterSetting(nullptr));
    EXPECT_TRUE(quillmark::SetCustomPaper(nullptr, {100000, 50000}));
    EXPECT_TRUE(quillmark::RestorePrinterSetting(nullptr));
    EXPECT_EQ(paper(), (DeviceSettings{2, 256, 930, 2410}));

    EXPECT_EQ(storedDefaults(pdf.name), defaults);
}

TEST_F(PaperSetup, WithoutAPrinterSaveAndRestoreSayItAndSetRefusesSilently)
{
    ScriptedInvoicePrinters none(ScriptedInvoicePrinters::Kind::NoPrinter);
    EXPECT_FALSE(quillmark::SavePrinterSetting(nullptr));
    EXPECT_FALSE(quillmark::SetCustomPaper(nullptr, {241000, 93000}));
    EXPECT_FALSE(quillmark::RestorePrinterSetting(nullptr));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("无法检索打印机,请关闭后重试"));
    EXPECT_EQ(messages.messages()[1].text, QStringLiteral("您还没有安装打印机,请关闭后重试！"));
    for (const auto& message : messages.messages()) {
        EXPECT_EQ(message.title, QStringLiteral("错误"));
        EXPECT_EQ(message.icon, MessageIcon::Warning);
    }
    EXPECT_EQ(quillmark::SavedDevMode(), DeviceSettings{});
}

TEST_F(PaperSetup, APaperThePrinterRefusesIsNotKept)
{
    ScriptedInvoicePrinters refusing(ScriptedInvoicePrinters::Kind::RefusesPaper);
    const DeviceSettings before = paper();
    EXPECT_EQ(before.dmPaperSize, kA4);
    EXPECT_FALSE(quillmark::SetCustomPaper(nullptr, {241000, 93000}));
    EXPECT_EQ(paper(), before);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
