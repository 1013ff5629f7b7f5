// The service invoice through the real spooler onto the virtual PDF printer, read back with
// poppler: the invoice paper, every field at its keys plus the offsets, the layout rules on paper,
// and the printer's stored defaults untouched.
#include "tests/quillmark/printing/InvoicePrintFixture.h"

#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/printing/mPrint.h"

#include <algorithm>

namespace {

using namespace printing_testing;
using quillmark::InvoicePrintInfo;

// A masked record: Spare and ZPNo must not reach the paper, and row 2 is left empty to show that
// empty rows still take their line.
InvoicePrintInfo trainingRecord()
{
    InvoicePrintInfo info;
    info.Spare = QStringLiteral("SPARE");
    info.Payer = QStringLiteral("PAYERNAME");
    info.DeviceNo = QString(12, QLatin1Char('*'));
    info.PrintNo = QStringLiteral("********");
    info.FiscalCode = QString(20, QLatin1Char('*'));
    info.Payee = QStringLiteral("不可报销");
    info.TaxNo = QString(15, QLatin1Char('*'));
    info.Item = {QStringLiteral("ITEMA"), QStringLiteral("ITEMB"), QString(), QStringLiteral("ITEMD")};
    info.zy = {QStringLiteral("GUIGE"), QString(), QString(), QString()};
    info.dw = {QStringLiteral("BOX"), QString(), QString(), QString()};
    info.Number = {QStringLiteral("3"), QStringLiteral("1"), QString(), QStringLiteral("2")};
    info.Price = {QStringLiteral("33.33"), QStringLiteral("100.00"), QString(), QStringLiteral("5.50")};
    info.SubAmount = {QStringLiteral("******"), QStringLiteral("******"), QString(), QStringLiteral("******")};
    info.TotalAmount = QStringLiteral("******");
    info.CapitalAmount = QStringLiteral("******");
    info.IssueDate = QStringLiteral("2026年12月17日");
    info.Issuer = QStringLiteral("ISSUER");
    info.ZPNo = QStringLiteral("CHEQUE");
    info.hytype = QStringLiteral("商业");
    return info;
}

class ServiceInvoicePrint : public InvoicePrintFixture
{
protected:
    void SetUp() override
    {
        // printerReady is known only after the base SetUp; GTEST_SKIP here skips the test body
        // while TearDown still runs.
        InvoicePrintFixture::SetUp();
        if (!printerReady)
            GTEST_SKIP() << testing_support::missingPrinterReason();
    }

    // Save, invoice paper, print, restore: the training print's use of the printer.
    void printOnInvoicePaper(const InvoicePrintInfo& info)
    {
        // Saving comes before the paper change so the restore puts back the queue's own settings.
        // Each ASSERT ends only this helper, and the test then finds no invoice.
        ASSERT_TRUE(quillmark::SavePrinterSetting(nullptr));
        ASSERT_TRUE(quillmark::SetCustomPaper(nullptr, {241000, 93000}));
        ASSERT_TRUE(quillmark::PrintServiceInvoice(info));
        ASSERT_TRUE(quillmark::RestorePrinterSetting(nullptr));
    }
};

TEST_F(ServiceInvoicePrint, TrainingRecordArrivesOnInvoicePaperWithEachFieldAtItsKeysPlusOffsets)
{
    // Offsets in millimetres are added to every key position: Payee at (20, 75) is expected at
    // (22, 78).
    const double h = 2, v = 3;
    writeInvoiceForm(h, v);
    writePositions();
    // Read before printing and compared after the restore at the end.
    const QStringList defaults = storedDefaults(pdf.name);
    printOnInvoicePaper(trainingRecord());
    QString path;
    const QList<PrintedWord> words = printedInvoice(&path);
    ASSERT_FALSE(words.isEmpty());

    const QList<QSizeF> pages = shownPageSizes(path);
    ASSERT_EQ(pages.size(), 1);
    // The page must be within 0.5 mm of 241 × 93, the invoice paper, once any page rotation is
    // undone.
    EXPECT_NEAR(pages[0].width(), 241, 0.5);
    EXPECT_NEAR(pages[0].height(), 93, 0.5);

    const auto at = [&](const char* field, double dy = 0) {
        const FieldPosition p = positionOf(field);
        // Key position plus offsets, plus dy for rows below the first.
        return std::pair{p.x + h, p.y + v + dy};
    };
    const struct
    {
        const char* field;
        QString text;
        Edge edge;
    } single[] = {
        {"hytype", QStringLiteral("商业"), Edge::Left},
        {"TaxNo", QStringLiteral("收款单位税号:***************"), Edge::Left},
        {"Payee", QStringLiteral("收款单位名称(盖章):不可报销"), Edge::Left},
        {"Payer", QStringLiteral("PAYERNAME"), Edge::Left},
        {"TotalAmount", QStringLiteral("******"), Edge::Left},
        {"CapitalAmount", QStringLiteral("******"), Edge::Left},
        {"PrintNo", QStringLiteral("机打号码"), Edge::Left},
        {"Issuer", QStringLiteral("ISSUER"), Edge::Left},
        {"DevoiceNo", QStringLiteral("机器编号：************"), Edge::Left},
        {"FiscalCode", QStringLiteral("税控码：****"), Edge::Left},
        {"IssualDate", QStringLiteral("2026年12月17日"), Edge::Left},
    };
    // Each expected text includes its label where the field prints one, and must lie within 0.5 mm
    // of its key plus offsets.
    for (const auto& f : single) {
        const auto [x, y] = at(f.field);
        EXPECT_TRUE(printedAt(words, f.text, x, y, f.edge)) << f.field;
    }
    // The masked fiscal code: the label with the first group, then four more groups of four.
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PrintedWord& w) { return w.text == "****"; }), 4);

    // The rows: rows 0, 1 and 3 in use, one pitch apart; price and amount end at their X.
    const double pitch = wordStarting(words, "ITEMB").top - wordStarting(words, "ITEMA").top;
    // Guards the row checks: a pitch near zero would let every row match the first line.
    EXPECT_GT(pitch, 1.0);
    const struct
    {
        const char* field;
        int row;
        QString text;
        Edge edge;
    } rows[] = {
        {"Item", 0, "ITEMA", Edge::Left},       {"Item", 1, "ITEMB", Edge::Left},
        {"Item", 3, "ITEMD", Edge::Left},       {"zy", 0, "GUIGE", Edge::Left},
        {"dw", 0, "BOX", Edge::Left},           {"Number", 0, "3", Edge::Left},
        {"Number", 1, "1", Edge::Left},         {"Number", 3, "2", Edge::Left},
        {"Price", 0, "33.33", Edge::Right},     {"Price", 1, "100.00", Edge::Right},
        {"Price", 3, "5.50", Edge::Right},      {"SubAmount", 0, "******", Edge::Right},
        {"SubAmount", 1, "******", Edge::Right}, {"SubAmount", 3, "******", Edge::Right},
    };
    for (const auto& r : rows) {
        // Row 3 is expected three pitches below row 0, even though row 2 printed nothing.
        const auto [x, y] = at(r.field, r.row * pitch);
        EXPECT_TRUE(printedAt(words, r.text, x, y, r.edge)) << r.field << " row " << r.row;
    }
    for (const PrintedWord& word : words) {
        // No word contains the Spare or ZPNo value.
        EXPECT_FALSE(word.text.contains("CHEQUE") || word.text.contains("SPARE")) << word.text.toStdString();
    }
    // Saving, the paper change, printing and restoring left the queue's stored defaults as they
    // were.
    EXPECT_EQ(storedDefaults(pdf.name), defaults);
}

TEST_F(ServiceInvoicePrint, LayoutRulesOnPaper)
{
    writeInvoiceForm();
    writePositions();
    const QString section = quillmark::kInvoicePrintSection;
    // Issuer's X is no number: it prints where the last print left the position, the left edge.
    setting(section, "Print_IssuerX", "abc");
    InvoicePrintInfo info;
    const QString zhong(QChar(0x4E2D));
    // 28 bytes: 13 characters go after the label and one goes on a second line, as in payeeLines.
    info.Payee = zhong.repeated(14);
    // 43 bytes at width 40: "abc" and 19 国 (41 bytes) go on the first line, and the last 国 on the
    // second.
    info.Payer = QStringLiteral("abc") + QStringLiteral("国").repeated(20);
    info.FiscalCode = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    info.Item = {QStringLiteral("R0"), QStringLiteral("R1"), QString(), QString()};
    info.Issuer = QStringLiteral("ISSUER");
    printOnInvoicePaper(info);
    const QList<PrintedWord> words = printedInvoice();
    ASSERT_FALSE(words.isEmpty());

    const FieldPosition payee = positionOf("Payee");
    const FieldPosition payer = positionOf("Payer");
    const PrintedWord payeeFirst = wordStarting(words, QStringLiteral("收款单位名称"));
    EXPECT_EQ(payeeFirst.text, QStringLiteral("收款单位名称(盖章):") + zhong.repeated(13));
    // The first word starting with 中 is the payee's second line, because the first line starts
    // with the label; its distance from the first line is one line height.
    const double lineHeight = wordStarting(words, zhong).top - payeeFirst.top;
    // The second line starts at the key X, not after the label.
    EXPECT_TRUE(printedAt(words, zhong, payee.x, payee.y + lineHeight));
    EXPECT_TRUE(printedAt(words, QStringLiteral("abc") + QStringLiteral("国").repeated(19), payer.x, payer.y));
    EXPECT_TRUE(printedAt(words, QStringLiteral("国"), payer.x, payer.y + lineHeight));
    // Row pitch: one text height and one millimetre.
    EXPECT_NEAR(wordStarting(words, "R1").top - wordStarting(words, "R0").top, lineHeight + 1, 0.2);
    const QStringList fiscal{wordStarting(words, QStringLiteral("税控码")).text, wordStarting(words, "EFGH").text,
                             wordStarting(words, "IJKL").text, wordStarting(words, "MNOP").text,
                             wordStarting(words, "QRST").text};
    // The five printed words, joined with blanks, give fiscalCodeText's output for a full
    // 20-character code.
    EXPECT_EQ(fiscal.join(' '), QStringLiteral("税控码：ABCD EFGH IJKL MNOP QRST"));
    // X is 0 because Print_IssuerX is not a number; the form offsets here are 0, and Y still comes
    // from its key.
    EXPECT_TRUE(printedAt(words, QStringLiteral("ISSUER"), 0, positionOf("Issuer").y));
}

TEST_F(ServiceInvoicePrint, AnOffsetThatIsNoNumberPrintsNothingAndLeavesTheDefaults)
{
    writeInvoiceForm();
    writePositions();
    const QStringList defaults = storedDefaults(pdf.name);
    // "2mm" is not a number for settingNumber, so the offsets no longer count as numbers.
    setting("INVOICESIZE", "北京服务业水平偏移", "2mm");
    EXPECT_FALSE(quillmark::invoiceOffsetsAreNumbers());
    ASSERT_TRUE(quillmark::SavePrinterSetting(nullptr));
    ASSERT_TRUE(quillmark::SetCustomPaper(nullptr, {241000, 93000}));
    // The print is refused before any document reaches the printer, as the final count of one
    // shows.
    EXPECT_FALSE(quillmark::PrintServiceInvoice(trainingRecord()));
    // Restoring still succeeds after the refused print, and the stored defaults stay as read
    // above.
    ASSERT_TRUE(quillmark::RestorePrinterSetting(nullptr));
    EXPECT_EQ(storedDefaults(pdf.name), defaults);

    // The next good print is the only document of this test.
    setting("INVOICESIZE", "北京服务业水平偏移", "0");
    printOnInvoicePaper(trainingRecord());
    ASSERT_FALSE(printedInvoice().isEmpty());
    // Documents from other tests carry other titles, so a count of one means the refused print
    // produced no file.
    EXPECT_EQ(printedCount(), 1);
}

} // namespace
