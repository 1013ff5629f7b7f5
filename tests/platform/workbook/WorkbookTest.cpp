/*
 * Tests workbook::Workbook, which builds an xlsx file through create, addSheet, writeText or
 * writeNumber, and save, in that order. It keeps the first failure's text in errorText and marks
 * failures caused by a cell's content with cellRefused. Each test works in a temporary folder,
 * reads the result back with XlsxSheet, and uses folderEntries to show that no partial or
 * temporary file is left beside the target. The cases cover text that must stay text, number
 * formats, column widths, replacing an earlier file only by a completed save, and refusals of
 * read-only targets, links, missing folders, over-long or XML-unsafe texts and out-of-range cells,
 * with their Chinese reason texts.
 */
#include "platform/workbook/Workbook.h"

#include "tests/platform/workbook/XlsxSheet.h"
#include "tests/support/ExportCharacters.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

using testing_support::XlsxSheet;
using workbook::Workbook;

class WorkbookFile : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString target() const { return folder.filePath(QStringLiteral("out.xlsx")); }
    QStringList folderEntries() const
    {
        // Hidden is included so that a dot-named temporary file left by the workbook would also
        // show up.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir folder;
};

TEST_F(WorkbookFile, TextStaysTextNumbersKeepTheirFormatAndColumnsFitTheLongestEntry)
{
    Workbook book;
    ASSERT_TRUE(book.create(target())) << book.errorText().toStdString();
    ASSERT_TRUE(book.addSheet(QStringLiteral("发票明细列表")));
    // A text of digits with leading zeros, and a text starting with "=", must be stored as
    // strings, not as a number or a formula.
    EXPECT_TRUE(book.writeText(0, 0, QStringLiteral("00001234")));
    EXPECT_TRUE(book.writeText(0, 1, QStringLiteral("=SUM(A1:A2)")));
    EXPECT_TRUE(book.writeText(0, 2, QStringLiteral("客户名称")));
    // An empty text writes no cell. That makes six cells in all (A1 to C1, A2 to C2), with D1
    // absent.
    EXPECT_TRUE(book.writeText(0, 3, QString())); // stays empty
    EXPECT_TRUE(book.writeNumber(1, 0, 12.5, QStringLiteral("0.00")));
    EXPECT_TRUE(book.writeNumber(1, 1, 12.5, QStringLiteral("0.000")));
    // Without a format, the number gets the general format, read back as an empty format string.
    EXPECT_TRUE(book.writeNumber(1, 2, 7));
    ASSERT_TRUE(book.save()) << book.errorText().toStdString();

    EXPECT_EQ(testing_support::xlsxSheetNames(target()), QStringList{QStringLiteral("发票明细列表")});
    const XlsxSheet sheet(target());
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("00001234"));
    EXPECT_FALSE(sheet.cell(QStringLiteral("A1")).isNumber);
    EXPECT_EQ(sheet.text(QStringLiteral("B1")), QStringLiteral("=SUM(A1:A2)"));
    EXPECT_FALSE(sheet.cell(QStringLiteral("B1")).isNumber);
    EXPECT_EQ(sheet.text(QStringLiteral("C1")), QStringLiteral("客户名称"));
    // Six cells: three texts and three numbers. The empty D1 adds none.
    EXPECT_EQ(sheet.cellCount(), 6);
    EXPECT_TRUE(sheet.cell(QStringLiteral("A2")).isNumber);
    // The stored value is 12.5 whatever format it is shown with.
    EXPECT_EQ(sheet.text(QStringLiteral("A2")), QStringLiteral("12.5"));
    EXPECT_EQ(sheet.cell(QStringLiteral("A2")).format, QStringLiteral("0.00"));
    EXPECT_EQ(sheet.cell(QStringLiteral("B2")).format, QStringLiteral("0.000"));
    EXPECT_EQ(sheet.cell(QStringLiteral("C2")).format, QString());
    // Longest entry in code page 936 bytes, plus one: "00001234" 8, "=SUM(A1:A2)" 11, "客户名称" 8.
    EXPECT_NEAR(sheet.width(1), 9, 0.75); // the file adds the cell padding
    EXPECT_NEAR(sheet.width(2), 12, 0.75);
    EXPECT_NEAR(sheet.width(3), 9, 0.75);
    // Column 4 held only the empty text, so no width is set for it and width returns 0.
    EXPECT_EQ(sheet.width(4), 0);
    // Only the target remains after saving: no temporary file is left beside it.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("out.xlsx")});
}

TEST_F(WorkbookFile, AnEarlierFileIsReplacedOnlyWhenTheNewOneIsComplete)
{
    // An earlier file at the target, which must survive everything but a completed save.
    testing_support::writeFileBytes(target(), "earlier");
    {
        // A workbook destroyed without save leaves the earlier bytes and no file of its own.
        Workbook abandoned;
        ASSERT_TRUE(abandoned.create(target()));
        ASSERT_TRUE(abandoned.addSheet(QStringLiteral("a")));
        ASSERT_TRUE(abandoned.writeText(0, 0, QStringLiteral("never saved")));
    } // destroyed unsaved
    EXPECT_EQ(testing_support::readFileBytes(target()), QByteArray("earlier"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("out.xlsx")});

    Workbook book;
    ASSERT_TRUE(book.create(target()));
    ASSERT_TRUE(book.addSheet(QStringLiteral("a")));
    ASSERT_TRUE(book.writeText(0, 0, QStringLiteral("new")));
    ASSERT_TRUE(book.save());
    EXPECT_EQ(XlsxSheet(target()).text(QStringLiteral("A1")), QStringLiteral("new"));
    // A completed save replaces the earlier file in place and leaves no other entry.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("out.xlsx")});
}

TEST_F(WorkbookFile, ARefusedStepFailsTheWorkbookAndLeavesTheTargetAlone)
{
    // A read-only target is refused at once, or at saving when it became read-only meanwhile.
    testing_support::writeFileBytes(target(), "earlier");
    // A target that cannot be written fails create at once. The error is not a cell's, so
    // cellRefused stays false.
    QFile::setPermissions(target(), QFile::ReadOwner);
    Workbook refused;
    EXPECT_FALSE(refused.create(target()));
    EXPECT_FALSE(refused.errorText().isEmpty());
    EXPECT_FALSE(refused.cellRefused());

    QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner);
    Workbook late;
    ASSERT_TRUE(late.create(target()));
    ASSERT_TRUE(late.addSheet(QStringLiteral("a")));
    ASSERT_TRUE(late.writeText(0, 0, QStringLiteral("x")));
    // Write permission is removed after create succeeded, so the refusal comes at save, and the
    // earlier bytes stay.
    QFile::setPermissions(target(), QFile::ReadOwner);
    EXPECT_FALSE(late.save());
    EXPECT_EQ(testing_support::readFileBytes(target()), QByteArray("earlier"));

    // A text longer than a cell holds fails the workbook, named by its cell; nothing is written
    // after it.
    QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner);
    Workbook tooLong;
    ASSERT_TRUE(tooLong.create(target()));
    ASSERT_TRUE(tooLong.addSheet(QStringLiteral("a")));
    // 32767 characters is the longest text accepted, and 32768 is refused.
    EXPECT_TRUE(tooLong.writeText(0, 0, QString(32767, QLatin1Char('x'))));
    // The 0-based row 1 and column 2 appear 1-based in the error as row 2 and column 3.
    EXPECT_FALSE(tooLong.writeText(1, 2, QString(32768, QLatin1Char('x'))));
    EXPECT_TRUE(tooLong.cellRefused());
    EXPECT_EQ(tooLong.errorText(), QStringLiteral("第2行第3列的文本超过32767个字符"));
    // After a refused cell, every later write fails and save fails too, so the earlier file and
    // the folder stay as they were.
    EXPECT_FALSE(tooLong.writeText(2, 0, QStringLiteral("y")));
    EXPECT_FALSE(tooLong.save());
    EXPECT_EQ(testing_support::readFileBytes(target()), QByteArray("earlier"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("out.xlsx")});

    // No folder, no workbook.
    Workbook nowhere;
    // A target whose folder does not exist fails create.
    EXPECT_FALSE(nowhere.create(folder.filePath(QStringLiteral("missing/out.xlsx"))));

    // A link at the target, to a file or to nothing, is refused; nothing is written through it.
    QTemporaryDir outside;
    testing_support::writeFileBytes(outside.filePath(QStringLiteral("existing")), "outside");
    // One link points to an existing file, the other to a name that does not exist, so both a live
    // and a dangling link are tried.
    for (const QString& pointee : {QStringLiteral("existing"), QStringLiteral("made")}) {
        const QString link = folder.filePath(QStringLiteral("link.xlsx"));
        ASSERT_TRUE(QFile::link(outside.filePath(pointee), link));
        Workbook linked;
        EXPECT_FALSE(linked.create(link)) << pointee.toStdString();
        // The error is the link's path followed by a fixed suffix.
        EXPECT_EQ(linked.errorText(), link + QStringLiteral("：该名称已是一个链接"));
        EXPECT_FALSE(linked.cellRefused());
        EXPECT_FALSE(linked.save());
        // The link is removed so the next pass can create it again under the same name.
        ASSERT_TRUE(QFile::remove(link));
    }
    // The outside folder still holds only "existing" with its bytes unchanged: nothing was written
    // through either link, and "made" was never created.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("existing")});
    EXPECT_EQ(testing_support::readFileBytes(outside.filePath(QStringLiteral("existing"))), QByteArray("outside"));
}

// The workbook's own reasons are Chinese; only the library's text follows one. The first failure
// is the one kept.
TEST_F(WorkbookFile, EachRefusedStepIsToldInChinese)
{
    struct Case
    {
        const char* name;
        std::function<bool(Workbook&)> steps;
        // Each case's steps return false at the first refused call. && stops there, so later steps
        // do not run.
        QString text; // the whole text, or its start when the library's own text follows
    };
    // A workbook opened on the target with one sheet, the start for the cell range cases.
    const auto opened = [this](Workbook& book) { return book.create(target()) && book.addSheet(QStringLiteral("a")); };
    // Rows and columns count from 0, so 1048576 and 16384 are one past the format's last row and
    // column. They are reported 1-based as 1048577 and 16385, followed by the library's own text.
    const std::vector<Case> cases = {
        {"a sheet without a workbook", [](Workbook& book) { return book.addSheet(QStringLiteral("a")); },
         QStringLiteral("工作簿未打开")},
        {"a save without a workbook", [](Workbook& book) { return book.save(); }, QStringLiteral("工作簿未打开")},
        {"a cell without a sheet", [this](Workbook& book) { return book.create(target()) && book.writeText(0, 0, QStringLiteral("x")); },
         QStringLiteral("工作簿未打开")},
        {"a sheet name the format refuses",
         [this](Workbook& book) { return book.create(target()) && book.addSheet(QStringLiteral("a[1]")); },
         QStringLiteral("工作表名称“a[1]”不可用")},
        {"a number below the last row",
         [&](Workbook& book) { return opened(book) && book.writeNumber(1048576, 0, 1.0) && book.writeText(0, 0, QStringLiteral("x")); },
         QStringLiteral("第1048577行第1列无法写入：")},
        {"a text right of the last column",
         [&](Workbook& book) { return opened(book) && book.writeText(0, 16384, QStringLiteral("x")); },
         QStringLiteral("第1行第16385列无法写入：")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        EXPECT_FALSE(c.steps(book));
        const QString text = book.errorText();
        // A case text ending in the full-width colon must be a strict prefix of the error; any
        // other case text must match it whole.
        EXPECT_TRUE(c.text.endsWith(u'：') ? text.startsWith(c.text) && text.size() > c.text.size() : text == c.text)
            << text.toStdString();
        // None of these failures comes from a cell's content, including the out-of-range cells, so
        // cellRefused is false for each.
        EXPECT_FALSE(book.cellRefused());
        // abandon is called after each failed case. The check below shows that none of them leaves
        // a file in the folder.
        book.abandon();
    }
    EXPECT_EQ(folderEntries(), QStringList{});
}

TEST_F(WorkbookFile, ACellXmlCannotHoldIsRefusedWithItsRowAndColumn)
{
    for (const testing_support::ExportCharacter& c : testing_support::exportCharacters()) {
        // The character sits between two Han characters, so it is tested in the middle of a text
        // rather than alone.
        const QString text = QStringLiteral("甲") + c.text + QStringLiteral("乙");
        Workbook book;
        ASSERT_TRUE(book.create(target()));
        ASSERT_TRUE(book.addSheet(QStringLiteral("a")));
        // A cell written before the refusal shows that a refused workbook drops its earlier cells
        // too.
        ASSERT_TRUE(book.writeText(0, 0, QStringLiteral("head")));
        // Row 2, column 4 (0-based) is cell E3, named in the error as row 3, column 5.
        const bool written = book.writeText(2, 4, text);
        // A character is accepted exactly when its expected refusal text is empty.
        EXPECT_EQ(written, c.xmlRefusal.isEmpty()) << c.name;
        if (!written) {
            EXPECT_TRUE(book.cellRefused()) << c.name;
            EXPECT_EQ(book.errorText(), QStringLiteral("第3行第5列") + c.xmlRefusal) << c.name;
            EXPECT_FALSE(book.save()) << c.name;
            // Save fails and nothing at all is written to the folder, not even the earlier "head"
            // cell.
            EXPECT_TRUE(folderEntries().isEmpty()) << c.name;
            continue;
        }
        ASSERT_TRUE(book.save()) << c.name;
        const XlsxSheet sheet(target());
        // An accepted character must leave the sheet well-formed and read back unchanged in E3.
        EXPECT_TRUE(sheet.wellFormed()) << c.name;
        EXPECT_EQ(sheet.text(QStringLiteral("E3")), text) << c.name;
        EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("head")) << c.name;
        // The target is removed so the next character starts with an empty folder.
        ASSERT_TRUE(QFile::remove(target()));
    }
}

} // namespace
