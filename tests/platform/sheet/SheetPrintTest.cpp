// Printing a sheet: the dialog is preset to the default printer on A4 landscape; the operator's
// choice prints on that printer or into a PDF file; cancelling prints nothing; a file that cannot
// be written fails and leaves the old one.
#include "platform/printer/PrinterService.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetLayout.h"
#include "tests/support/ChosenFolders.h"
#include "tests/support/CupsPdf.h"
#include "tests/support/ScriptedServices.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace sheet;
using namespace testing_support;

namespace {

// A sheet of a title and rows rows, enough rows to need several A4 landscape pages.
Sheet titledSheet(int rows, const QString& documentName)
{
    Sheet s;
    s.setDocumentName(documentName);
    s.setCols(3, 0);
    s.setRows(rows + 1, 0);
    s.mergeCells(1, 1, 3, 1);
    s.setCellString(1, 1, 0, QStringLiteral("发票验旧表"));
    s.setCellFontSize(1, 1, 0, 20);
    for (int row = 2; row <= rows + 1; ++row) {
        s.setCellString(1, row, 0, QStringLiteral("ROW%1").arg(row - 1));
        s.setCellBorder(1, row, 0, SideTop, LineThin);
    }
    s.setPrintMargins(200, 60, 200, 60);
    s.setPageOption(PageFitWidth);
    return s;
}

qsizetype landscapePages(const Sheet& s) { return SheetLayout(s, QSizeF(841.89, 595.28)).pages().size(); }

services::PrintTarget pdfTarget(const QString& path)
{
    services::PrintTarget target;
    target.pdfPath = path;
    return target;
}

class SheetPrint : public ::testing::Test
{
protected:
    ScriptedDialogs dialogs;
    QTemporaryDir folder;
};

TEST_F(SheetPrint, toAPdfFileOnA4LandscapePagesBrokenBetweenRows)
{
    const QString path = folder.filePath("sheet.pdf");
    dialogs.printTargets.push_back(pdfTarget(path));
    // Three columns fitted to the width between the margins make tall rows: several pages.
    const Sheet s = titledSheet(30, "sheet-pdf");
    ASSERT_TRUE(s.print(1, 0));

    ASSERT_EQ(dialogs.printPresets.size(), 1);
    EXPECT_EQ(dialogs.printPresets[0].printerName, printer::PrinterService::instance().defaultPrinterName());
    EXPECT_EQ(dialogs.printPresets[0].paper.id(), QPageSize::A4);
    EXPECT_EQ(dialogs.printPresets[0].orientation, QPageLayout::Landscape);

    const auto sizes = pdfPageSizes(path);
    ASSERT_EQ(sizes.size(), landscapePages(s));
    ASSERT_GT(sizes.size(), 1);
    for (const QSizeF& size : sizes) {
        EXPECT_NEAR(size.width(), 842, 1);
        EXPECT_NEAR(size.height(), 595, 1);
    }
    EXPECT_TRUE(pdfPageText(path, 1).contains(QStringLiteral("发票验旧表")));
    // Each row is on exactly one page.
    QString all;
    for (int page = 1; page <= sizes.size(); ++page)
        all += pdfPageText(path, page);
    for (int row = 1; row <= 30; ++row)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("ROW%1\\b").arg(row))), 1) << row;
}

TEST_F(SheetPrint, cancellingTheDialogPrintsNothing)
{
    EXPECT_FALSE(titledSheet(2, "sheet-cancel").print(1, 0));
    EXPECT_EQ(dialogs.printPresets.size(), 1);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// A folder or a link (to a file outside, or dangling) where the file would go: the print fails with
// its number and the reason, and nothing is written through the link.
TEST_F(SheetPrint, aFileThatCannotBeWrittenFailsWithItsNumber)
{
    const QString outside = folder.filePath("outside.pdf");
    ASSERT_TRUE(QFile(outside).open(QIODevice::WriteOnly));
    const struct
    {
        const char* name;
        std::function<bool(const QString& path)> plant;
        QString reason;
    } cases[] = {
        {"taken.pdf", [&](const QString& path) { return QDir().mkdir(path); }, QStringLiteral("该名称已是一个文件夹")},
        {"linked.pdf", [&](const QString& path) { return QFile::link(outside, path); },
         QStringLiteral("该名称已是一个链接")},
        {"dangling.pdf", [&](const QString& path) { return QFile::link(folder.filePath("made.pdf"), path); },
         QStringLiteral("该名称已是一个链接")},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(c.name);
        ASSERT_TRUE(c.plant(path)) << c.name;
        dialogs.printTargets.push_back(pdfTarget(path));
        int code = 0;
        try {
            titledSheet(2, "sheet-fail").print(1, 0);
        } catch (const Error& e) {
            code = e.code();
            EXPECT_EQ(e.description(), QStringLiteral("无法写入文件%1：%2").arg(path, c.reason)) << c.name;
        }
        EXPECT_EQ(code, PrintFailed) << c.name;
    }
    EXPECT_TRUE(QFileInfo(folder.filePath("taken.pdf")).isDir());
    EXPECT_EQ(QFileInfo(outside).size(), 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"dangling.pdf", "linked.pdf", "outside.pdf", "taken.pdf"}));
}

// A PDF file in a folder that two entries show alike is refused with the reason, and nothing is
// written into either.
TEST_F(SheetPrint, aFileInAFolderThatTwoEntriesShowIsRefused)
{
    for (const AlikeFolders& folders : alikeFolders()) {
        SCOPED_TRACE(folders.label);
        const QString shown = plantAlikeFolders(folder.path(), folders);
        const QList<QByteArray> before = treeOf(QFile::encodeName(folder.path()));
        dialogs.printTargets.push_back(pdfTarget(shown + QStringLiteral("/sheet.pdf")));
        int code = 0;
        try {
            titledSheet(2, "sheet-alike").print(1, 0);
        } catch (const Error& e) {
            code = e.code();
            EXPECT_EQ(e.description(), sameNameRefusal(shown));
        }
        EXPECT_EQ(code, PrintFailed);
        EXPECT_EQ(treeOf(QFile::encodeName(folder.path())), before);
        removePlantedFolders(folder.path());
    }
}

class SheetSpooler : public CupsPdfTest
{
protected:
    ScriptedDialogs dialogs;
};

TEST_F(SheetSpooler, onThePrinterTheOperatorPicked)
{
    services::PrintTarget target;
    target.printerName = pdf.name;
    dialogs.printTargets.push_back(target);
    const Sheet sheet = titledSheet(30, "sheet-spooler");
    ASSERT_TRUE(sheet.print(1, 0));
    const QString path = waitForPrintedPdf(pdf, "sheet-spooler");
    ASSERT_FALSE(path.isEmpty());
    const auto sizes = pdfPageSizes(path);
    // A4 either way round: the spooler turns a landscape sheet onto the upright paper. The page
    // count is that of landscape pages, which differs from that of portrait ones.
    EXPECT_EQ(sizes.size(), landscapePages(sheet));
    EXPECT_NE(SheetLayout(sheet, QSizeF(595, 842)).pages().size(), landscapePages(sheet));
    for (const QSizeF& size : sizes) {
        EXPECT_NEAR(qMin(size.width(), size.height()), 595.3, 1.0);
        EXPECT_NEAR(qMax(size.width(), size.height()), 841.9, 1.0);
    }
    EXPECT_TRUE(pdfPageText(path, 1).contains(QStringLiteral("发票验旧表")));
}

} // namespace
