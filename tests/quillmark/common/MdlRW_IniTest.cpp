/*
 * Checks reading and writing of the program's set.ini settings, which the file stores in GBK with
 * CRLF line ends. The SettingsFile fixture points the program folder at a fresh temporary
 * directory for each test and resets it afterward, so IniFilePath resolves inside that directory.
 * Tests write raw bytes there, call ReadIni or WriteIni, and compare values or the file's exact
 * bytes. The cases cover case-insensitive lookup, defaults for empty, blank or missing entries, a
 * 249-byte value limit, and writes refused without touching the file.
 */
#include "tests/support/FileBytes.h"
#include "quillmark/common/MdlRW_Ini.h"

#include "platform/codepage/Gbk.h"
#include "quillmark/common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using quillmark::IniFilePath;
using quillmark::ReadIni;
using quillmark::WriteIni;

QString u8(const char* text) { return QString::fromUtf8(text); }

// Points the program folder at an empty temporary folder for one test.
class SettingsFile : public ::testing::Test
{
protected:
    // The QTemporaryDir member is constructed before this body runs, so its directory already
    // exists when it becomes the program folder.
    SettingsFile() { quillmark::setProgramFolder(dir.path()); }
    // Resetting keeps later tests, including those without this fixture, from resolving into a
    // deleted directory.
    ~SettingsFile() override { quillmark::setProgramFolder(QString()); }

    void writeBytes(const QByteArray& content) const { testing_support::writeFileBytes(IniFilePath(), content); }

    QByteArray bytes() const { return testing_support::readFileBytes(IniFilePath()); }

    QTemporaryDir dir;
};

// Uses no fixture and sets and resets the folder itself; a root folder gives "/set.ini" with no
// doubled slash.
TEST(IniFilePath, IsProgramFolderFollowedBySetIni)
{
    quillmark::setProgramFolder(QStringLiteral("/opt/quillmark"));
    EXPECT_EQ(IniFilePath(), QStringLiteral("/opt/quillmark/set.ini"));
    quillmark::setProgramFolder(QStringLiteral("/"));
    EXPECT_EQ(IniFilePath(), QStringLiteral("/set.ini"));
    quillmark::setProgramFolder(QString());
}

TEST_F(SettingsFile, WritesGbkAndReadsBack)
{
    EXPECT_TRUE(WriteIni(u8("COMPAYINFO"), u8("QYNAME"), u8("北京某某有限公司")));
    EXPECT_TRUE(WriteIni(u8("COMPAYINFO"), u8("SH"), u8("110101123456789")));
    // Writing creates the missing file and section and appends keys in the order written, with
    // each line ending in CRLF.
    EXPECT_EQ(bytes(), gbk::encode(u8("[COMPAYINFO]\r\nQYNAME=北京某某有限公司\r\nSH=110101123456789\r\n")));
    // Section and key names match regardless of case, and a second write to an existing key
    // replaces its value.
    EXPECT_EQ(ReadIni(u8("compayinfo"), u8("qyname"), u8("默认")), u8("北京某某有限公司"));
    EXPECT_TRUE(WriteIni(u8("COMPAYINFO"), u8("QYNAME"), u8("新名称")));
    EXPECT_EQ(ReadIni(u8("COMPAYINFO"), u8("QYNAME"), QString()), u8("新名称"));
}

struct ReadCase
{
    const char* name;
    const char* section;
    const char* key;
    const char* expected;
};

class ReadIniCases : public SettingsFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadIniCases, GivesValueOrDefault)
{
    // One section has ASCII names and the other GBK-encoded Chinese ones. The NUL-bearing value is
    // appended as raw bytes because gbk::encode input cannot carry it.
    QByteArray content = gbk::encode(u8("[INVOICEINFO]\r\nFONTNAME=楷体_GB2312\r\nEMPTY=\r\n"
                                       "BLANKS=   \r\n[北京服务业发票打印信息]\r\n付款单位=40\r\n"));
    content += "NUL=a";
    content += '\0';
    content += "b\r\n";
    writeBytes(content);
    const ReadCase& c = GetParam();
    EXPECT_EQ(ReadIni(u8(c.section), u8(c.key), u8("默认")), u8(c.expected));
}

// Empty or blank-only values, a blank key and an empty section all give the default. The NUL byte
// is dropped from the value, so the read gives "ab" rather than stopping at "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadIniCases,
    ::testing::Values(ReadCase{"Present", "INVOICEINFO", "FONTNAME", "楷体_GB2312"},
                      ReadCase{"CaseInsensitive", "invoiceinfo", "fontname", "楷体_GB2312"},
                      ReadCase{"GbkNames", "北京服务业发票打印信息", "付款单位", "40"},
                      ReadCase{"EmptyValue", "INVOICEINFO", "EMPTY", "默认"},
                      ReadCase{"BlankValue", "INVOICEINFO", "BLANKS", "默认"},
                      ReadCase{"MissingKey", "INVOICEINFO", "FONTSIZE", "默认"},
                      ReadCase{"MissingSection", "USER", "USERNAME", "默认"},
                      ReadCase{"BlankKey", "INVOICEINFO", "   ", "默认"},
                      ReadCase{"EmptySection", "", "FONTNAME", "默认"},
                      ReadCase{"NulRemoved", "北京服务业发票打印信息", "NUL", "ab"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Values are read into at most 249 bytes. Cutting STRADDLE there would split the two-byte GBK
// character after 248 ASCII bytes, so the whole character is dropped, leaving 248.
TEST_F(SettingsFile, LongValueIsCutTo249BytesOnCharacterBoundary)
{
    writeBytes("[s]\r\nLONG=" + QByteArray(300, 'x') + "\r\nSTRADDLE=" + QByteArray(248, 'y')
               + gbk::encode(u8("中")) + "\r\n");
    EXPECT_EQ(ReadIni("s", "LONG", QString()), QString(249, u'x'));
    EXPECT_EQ(ReadIni("s", "STRADDLE", QString()), QString(248, u'y'));
}

TEST_F(SettingsFile, MissingFileGivesDefault)
{
    EXPECT_EQ(ReadIni("USER", "USERNAME", u8("系统管理员")), u8("系统管理员"));
    // Reading a missing file returns the default without creating the file.
    EXPECT_FALSE(QFile::exists(IniFilePath()));
}

struct RefusedCase
{
    const char* section;
    const char* key;
    const char* value;
};

class WriteIniRefused : public SettingsFile, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(WriteIniRefused, ReturnsFalseAndLeavesFileAlone)
{
    const QByteArray before = gbk::encode(u8("[USER]\r\nUSERNAME=张三\r\n"));
    writeBytes(before);
    const RefusedCase& c = GetParam();
    EXPECT_FALSE(WriteIni(u8(c.section), u8(c.key), u8(c.value)));
    EXPECT_EQ(bytes(), before);
}

// A blank or empty section or key, and a line break in the value or key, make WriteIni return
// false. The byte comparison shows that nothing was written in part.
INSTANTIATE_TEST_SUITE_P(Cases, WriteIniRefused,
                         ::testing::Values(RefusedCase{"   ", "USERNAME", "x"},
                                           RefusedCase{"", "USERNAME", "x"},
                                           RefusedCase{"USER", "  ", "x"},
                                           RefusedCase{"USER", "USERNAME", "x\r\n[USER]\r\nADMIN=1"},
                                           RefusedCase{"USER", "USERNAME\nADMIN", "1"}));

TEST_F(SettingsFile, WriteFailureIsReported)
{
    // The folder does not exist, so the file cannot be opened for writing and WriteIni must return
    // false; the fixture's destructor still resets the folder.
    quillmark::setProgramFolder(dir.filePath("missing-folder"));
    EXPECT_FALSE(WriteIni("USER", "USERNAME", "x"));
}

} // namespace
