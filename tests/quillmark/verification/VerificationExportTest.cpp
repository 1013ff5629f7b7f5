// The export after its window's checks: its name, the file written atomically into the folder, the
// marks set only after the file is in place, and what a missing type or a failed write leaves.
#include "quillmark/verification/VerificationExport.h"
#include "quillmark/verification/VerificationXml.h"
#include "tests/quillmark/verification/OutputFixture.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillmark;
using namespace output_testing;
using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

// This day puts 201404 into every export name below.
const QDate kExportDay(2014, 4, 20);

TEST(ExportName, isTheTaxpayerNumberAndTheExportsMonth)
{
    // The name is the taxpayer number, "_", the export day's year and month, and ".xml". An empty
    // number still gives "_201404.xml", since this function refuses nothing.
    EXPECT_EQ(exportFileName(QStringLiteral("440101123456789"), kExportDay), QStringLiteral("440101123456789_201404.xml"));
    EXPECT_EQ(exportFileName(QStringLiteral("440101123456789"), QDate(2015, 12, 31)),
              QStringLiteral("440101123456789_201512.xml"));
    EXPECT_EQ(exportFileName(QString(), kExportDay), QStringLiteral("_201404.xml"));
}

TEST(ExportName, refusesATaxpayerNumberThatIsNoSingleName)
{
    // "..", ":abc", "a b" and an empty number are accepted. Slash, backslash, NUL, newline, tab
    // and DEL are refused, so only path separators and control characters make a number unusable
    // here.
    const struct
    {
        QString id;
        bool usable;
    } cases[] = {
        {QStringLiteral("440101123456789"), true}, {QString(), true},     {QStringLiteral(".."), true},
        {QStringLiteral(":abc"), true},            {QStringLiteral("a b"), true},
        {QStringLiteral("44/01"), false},          {QStringLiteral("44\\01"), false},
        {QStringLiteral("44") + QChar(0) + QStringLiteral("01"), false}, {QStringLiteral("44\n01"), false},
        {QStringLiteral("44\t01"), false},         {QStringLiteral("44\x7f") + QStringLiteral("01"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usableInFileName(c.id), c.usable) << c.id.toStdString();
}

// The database holds two invoice types with codes, the snapshot's file with three records, and a
// second file of two records that is never exported. The second file's marks must therefore stay
// unset in every test.
class Export : public OutputFixture
{
protected:
    void SetUp() override
    {
        OutputFixture::SetUp();
        addType(QStringLiteral("普通发票"), QStringLiteral("10101"));
        addType(QStringLiteral("定额发票"), QStringLiteral("10102"));
        snap = snapshotOf(3);
        addFile(snap.fileName);
        addRecords(snap.fileName, 3);
        addFile(QStringLiteral("20140101000000"));
        addRecords(QStringLiteral("20140101000000"), 2);
        // The hooks log each row the export visits and each type name it looks up. typeCode
        // answers from the FPZL table, so a name absent there yields an empty string.
        hooks.beforeRow = [this](int row) { rowsSeen << row; };
        hooks.typeCode = [this](const QString& name) {
            lookups << name;
            return query(QStringLiteral("SELECT FPZLDM FROM FPZL WHERE FPZL = ?"), {name}).value(0).value(0).toString();
        };
    }

    bool run() { return runVerificationExport(nullptr, snap, out.path(), kExportDay, hooks); }
    // The expected path uses the fixture's taxpayer number and April 2014.
    QString exportPath() const { return out.filePath(QStringLiteral("440101123456789_201404.xml")); }
    // The ZT marks of the files, then of the records, in ID order ("-" for none).
    QString marks()
    {
        QString text;
        for (const auto& row : query(QStringLiteral("SELECT ifnull(ZT, '-') FROM YJWJM ORDER BY ID")))
            text += row[0].toString();
        text += QLatin1Char('|');
        for (const auto& row : query(QStringLiteral("SELECT ifnull(ZT, '-') FROM Invoice ORDER BY ID")))
            text += row[0].toString();
        return text;
    }

    VerificationSnapshot snap;
    ExportHooks hooks;
    QList<int> rowsSeen;
    QStringList lookups;
    QTemporaryDir out;
};

TEST_F(Export, writesTheFileThenMarksTheFileAndItsRecords)
{
    // The blanks around this name are trimmed, so the codes come out as 10101, 10102, 10101, and
    // the name shared by rows one and three is looked up only once.
    snap.rows[1][ColType] = QStringLiteral(" 定额发票 ");
    ASSERT_TRUE(run());
    EXPECT_TRUE(messages.texts().isEmpty());
    // The row numbers the hook receives start at 1.
    EXPECT_EQ(rowsSeen, (QList<int>{1, 2, 3}));
    // Each distinct (trimmed) name is looked up once.
    EXPECT_EQ(lookups, (QStringList{QStringLiteral("普通发票"), QStringLiteral("定额发票")}));
    EXPECT_EQ(readFileBytes(exportPath()), verificationXml(snap.rows, {"10101", "10102", "10101"}));
    // Only the export remains in the folder, so no temporary file is left behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_EQ(marks(), QStringLiteral("1-|111--"));
}

TEST_F(Export, aLaterExportOfTheMonthReplacesTheFile)
{
    // An earlier export of the same month is overwritten; the new file starts with the XML
    // declaration.
    writeFileBytes(exportPath(), "earlier export");
    ASSERT_TRUE(run());
    EXPECT_TRUE(readFileBytes(exportPath()).startsWith("<?xml"));
}

TEST_F(Export, aTypeMissingOnRowThreeWritesAndMarksNothing)
{
    writeFileBytes(exportPath(), "earlier export");
    // The third row's type is absent from FPZL. All three rows are visited before the refusal, the
    // earlier file is left as it was, and nothing is marked.
    snap.rows[2][ColType] = QStringLiteral("已删除的发票");
    EXPECT_FALSE(run());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有找到对应的发票种类代码！")});
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(messages.messages()[0].icon, services::MessageIcon::Information);
    EXPECT_EQ(rowsSeen, (QList<int>{1, 2, 3}));
    EXPECT_EQ(readFileBytes(exportPath()), "earlier export");
    EXPECT_EQ(marks(), QStringLiteral("--|-----"));
}

TEST_F(Export, aTaxpayerNumberWithASeparatorIsRefused)
{
    // A number containing "../" is refused before any row is visited, and the output folder stays
    // empty.
    snap.taxpayerId = QStringLiteral("../4401");
    EXPECT_FALSE(run());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("纳税人识别号不能用作文件名，无法导出XML文件！")});
    EXPECT_TRUE(rowsSeen.isEmpty());
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    EXPECT_EQ(marks(), QStringLiteral("--|-----"));
}

TEST_F(Export, aFailedWriteSaysWhyAndMarksNothing)
{
    // The message is checked only as a prefix, "导出XML文件失败！", the folder and name, then the reason,
    // so further text after the reason does not matter.
    const struct
    {
        const char* what;
        std::function<QString()> prepare; // the folder to export into
        QString reason;
    } cases[] = {
        {"a folder where the file goes",
         [this] {
             // A folder already holds the export's name.
             QDir(out.path()).mkdir(QStringLiteral("440101123456789_201404.xml"));
             return out.path();
         },
         QStringLiteral("该名称已是一个文件夹")},
        {"a link where the file goes",
         [this] {
             // A link to an existing file holds the name. The export must refuse rather than write
             // through it, and the target's content is checked after the loop.
             const QString sub = out.filePath(QStringLiteral("linked"));
             QDir().mkpath(sub);
             writeFileBytes(out.filePath(QStringLiteral("target")), "target");
             QFile::link(out.filePath(QStringLiteral("target")), sub + QStringLiteral("/440101123456789_201404.xml"));
             return sub;
         },
         QStringLiteral("该名称已是一个链接")},
        {"a dangling link where the file goes",
         [this] {
             const QString sub = out.filePath(QStringLiteral("dangling"));
             QDir().mkpath(sub);
             // The link points to "made", which does not exist. The export must not create that
             // file through the link.
             QFile::link(out.filePath(QStringLiteral("made")), sub + QStringLiteral("/440101123456789_201404.xml"));
             return sub;
         },
         QStringLiteral("该名称已是一个链接")},
        {"a folder that is gone", [this] { return out.filePath(QStringLiteral("gone")); },
         QStringLiteral("无法打开文件夹：")},
    };
    for (const auto& c : cases) {
        messages.clear();
        const QString folder = c.prepare();
        EXPECT_FALSE(runVerificationExport(nullptr, snap, folder, kExportDay, hooks)) << c.what;
        ASSERT_EQ(messages.texts().size(), 1) << c.what;
        EXPECT_TRUE(messages.lastText().startsWith(
            QStringLiteral("导出XML文件失败！\n%1/440101123456789_201404.xml：%2").arg(folder, c.reason)))
            << c.what << ": " << messages.lastText().toStdString();
        EXPECT_EQ(marks(), QStringLiteral("--|-----")) << c.what;
    }
    // After all cases, the link target is unchanged, "made" was never created, and the folder
    // holds only what the cases themselves made.
    EXPECT_EQ(readFileBytes(out.filePath(QStringLiteral("target"))), "target");
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("made"))));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("440101123456789_201404.xml"), QStringLiteral("dangling"),
                           QStringLiteral("linked"), QStringLiteral("target")}));
}

TEST_F(Export, aValueXmlCannotHoldWritesAndMarksNothing)
{
    writeFileBytes(exportPath(), "earlier export");
    // U+FFFF cannot be written into the file. The message counts records from 1, so the value in
    // row index 1 is reported as record 2.
    snap.rows[1][ColAmount] = QStringLiteral("12") + QChar(0xFFFF);
    EXPECT_FALSE(run());
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("导出XML文件失败！\n第2条记录的开票金额含有文件中不允许的字符U+FFFF")});
    EXPECT_EQ(readFileBytes(exportPath()), "earlier export");
    // Hidden entries are listed too, so a leftover temporary file would show here.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("440101123456789_201404.xml")});
    EXPECT_EQ(marks(), QStringLiteral("--|-----"));
}

// A file marked read-only is never replaced, by root neither.
TEST_F(Export, aFileThatCannotBeReplacedKeepsTheOldFile)
{
    writeFileBytes(exportPath(), "earlier export");
    // With only read permissions left, the export refuses with "文件是只读的", keeps the old bytes and
    // leaves no other entry in the folder.
    QFile::setPermissions(exportPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(run());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("导出XML文件失败！\n%1：文件是只读的").arg(exportPath())});
    EXPECT_EQ(readFileBytes(exportPath()), "earlier export");
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("440101123456789_201404.xml")});
    EXPECT_EQ(marks(), QStringLiteral("--|-----"));
}

} // namespace
