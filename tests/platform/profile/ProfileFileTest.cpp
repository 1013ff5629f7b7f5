/*
 * Tests of reading and writing GBK-encoded settings files through ProfileFile and the
 * getProfileString and writeProfileString calls. Lookups are checked to trim blanks, ignore case
 * and take the first section and key of a name. getProfileString is checked to cut its result to
 * the buffer without splitting a character. A write must change only its own line, refuse text
 * that would break the file's lines, keep odd bytes, follow links and GBK folder names, and report
 * why it failed. ProfileFixture gives each test or case a fresh temporary folder, and tests put
 * raw bytes in and read raw bytes back.
 */
#include "tests/support/FileBytes.h"
#include "platform/profile/ProfileFile.h"

#include "platform/codepage/Gbk.h"
#include "platform/files/FileNames.h"
#include "tests/support/ChosenFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// GBK bytes of UTF-8 source text.
QByteArray gbkBytes(const char* text) { return gbk::encode(u8(text)); }

// Shared helper for the tests below: path, write and read all default to "test.ini", so a test
// works on one file unless it names another.
class ProfileFixture
{
public:
    QString path(const char* name = "test.ini") const { return dir.filePath(QString::fromUtf8(name)); }

    void write(const QByteArray& content, const char* name = "test.ini") const
    {
        // Writes raw bytes so each test controls the exact encoding and line ends, without going
        // through the code under test.
        testing_support::writeFileBytes(path(name), content);
    }

    QByteArray read(const char* name = "test.ini") const { return testing_support::readFileBytes(path(name)); }

private:
    // Each fixture, and so each parameterized case, gets its own folder, which is deleted along
    // with the fixture.
    QTemporaryDir dir;
};

// "竇" ends in byte 0x5D ("]") and "籟" in 0x5B ("[") in code page 936.
const char* const kSampleFile = "; settings\r\n"
                                "orphan=before any section\r\n"
                                "[General]\r\n"
                                "  Name =  Zhang San  \r\n"
                                "empty=\r\n"
                                "bare\r\n"
                                "; Hidden=comment\r\n"
                                "Path=a=b\r\n"
                                "\r\n"
                                "[竇籟]\r\n"
                                "键竇=值籟\r\n"
                                "Name=second section\r\n"
                                "[general]\r\n"
                                "Name=duplicate section\r\n";

struct ReadCase
{
    const char* section;
    const char* key;
    // nullopt means the key is absent, which is distinct from "", a key that is present with an
    // empty value.
    std::optional<const char*> expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase>, public ProfileFixture {};

TEST_P(ProfileRead, FindsTrimmedValueIgnoringCase)
{
    write(gbkBytes(kSampleFile));
    const ReadCase& c = GetParam();
    const auto value = profile::ProfileFile(path()).value(u8(c.section), u8(c.key));
    // Asserted first, so the value below is only dereferenced when it exists.
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (value) {
        EXPECT_EQ(*value, u8(*c.expected));
    }
}

// For example, "GENERAL"/"name" gives "Zhang San" and not "duplicate section", because the first
// [General] wins over the later [general]. "orphan" comes before any section, so the empty section
// name does not reach it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(ReadCase{"General", "Name", "Zhang San"},
                      ReadCase{"GENERAL", "name", "Zhang San"},   // first section of the name wins
                      ReadCase{" General ", " NAME ", "Zhang San"}, // blanks around names ignored
                      ReadCase{"General", "empty", ""}, ReadCase{"General", "bare", ""},
                      ReadCase{"General", "Path", "a=b"},      // split at the first "="
                      ReadCase{"General", "Hidden", std::nullopt}, // comment line
                      ReadCase{"General", "missing", std::nullopt},
                      ReadCase{"竇籟", "键竇", "值籟"}, ReadCase{"竇籟", "name", "second section"},
                      ReadCase{"Missing", "Name", std::nullopt},
                      ReadCase{"", "orphan", std::nullopt}));

// A missing file is not an error: it stays readable, holds nothing and returns the default it is
// given.
TEST(ProfileFile, MissingFileReadsAsEmpty)
{
    const profile::ProfileFile file(QDir::temp().filePath("no-such-folder-xyz/none.ini"));
    EXPECT_TRUE(file.isReadable());
    EXPECT_FALSE(file.value(u"a", u"b").has_value());
    EXPECT_EQ(file.value(u"a", u"b", u8("默认")), u8("默认"));
    EXPECT_TRUE(file.sections().isEmpty());
}

// The later [general] adds no third section. keys() lists the keys of the first General section,
// skips the comment line and the blank line, and includes "bare", which has no "=".
TEST(ProfileFile, ListsSectionsAndKeysInFileOrderWithFirstSpelling)
{
    ProfileFixture fixture;
    fixture.write(gbkBytes(kSampleFile));
    const profile::ProfileFile file(fixture.path());
    EXPECT_EQ(file.sections(), QStringList({u8("General"), u8("竇籟")}));
    EXPECT_EQ(file.keys(u"general"), QStringList({u8("Name"), u8("empty"), u8("bare"), u8("Path")}));
    EXPECT_TRUE(file.keys(u"missing").isEmpty());
    EXPECT_TRUE(file.containsSection(u8("竇籟")));
}

// bufferSize counts GBK bytes including one held back, so at most bufferSize - 1 bytes are
// returned, and never half a character.
struct BufferCase
{
    const char* key;
    int bufferSize;
    const char* expected;
};

class ProfileBuffer : public ::testing::TestWithParam<BufferCase>, public ProfileFixture {};

// Worked example: "ab中文" is 2 + 2 + 2 = 6 bytes. A buffer of 7 leaves room for 6 bytes, so all of
// it comes back. A buffer of 6 leaves 5 bytes, and 5 leaves 4: both give "ab中", because 文 would
// need two more bytes. A buffer of 4 leaves 3 bytes, so only "ab" fits. Buffers of 1 and 0 leave
// no room.
TEST_P(ProfileBuffer, CutsOnCharacterBoundaryAtBufferSizeLessOne)
{
    write(gbkBytes("[s]\nv=ab中文\n"));
    const BufferCase& c = GetParam();
    EXPECT_EQ(profile::getProfileString(u"s", u8(c.key), u8("默认值"), c.bufferSize, path()),
              u8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileBuffer,
                         ::testing::Values(BufferCase{"v", 100, "ab中文"}, BufferCase{"v", 7, "ab中文"},
                                           BufferCase{"v", 6, "ab中"}, BufferCase{"v", 5, "ab中"},
                                           BufferCase{"v", 4, "ab"}, BufferCase{"v", 1, ""},
                                           BufferCase{"v", 0, ""},
                                           // the default goes through the same buffer
                                           BufferCase{"missing", 100, "默认值"},
                                           BufferCase{"missing", 5, "默认"}));

// name becomes the test's suffix through the naming lambda at the end of the instantiation.
struct WriteCase
{
    const char* name;
    std::optional<const char*> before; // nothing: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase>, public ProfileFixture {};

TEST_P(ProfileWrite, ChangesOnlyItsOwnLine)
{
    const WriteCase& c = GetParam();
    // With no before, no file exists, and the write has to create one.
    if (c.before)
        write(gbkBytes(*c.before));
    EXPECT_TRUE(profile::writeProfileString(u8(c.section), u8(c.key), u8(c.value), path()));
    // The comparison is of bytes, so spacing, case and line ends all count.
    EXPECT_EQ(read(), gbkBytes(c.after));
}

// Every other line keeps its bytes: odd spacing, comments, case and line ends.
const char* const kWriteBase = "; keep me  \r\n[One]\r\n  a = 1 \r\nB=2\r\n\r\n[竇籟]\r\nx=y\r\n";

// The replacement keeps "B" as the file spells it, though "b" was given. A new key goes after the
// section's last key line, before the blank line. A missing last line end is added first. New
// lines copy the line end the file already uses, and a new file gets "\r\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{"ReplacesValueKeepingKeySpelling", kWriteBase, "one", "b", "新值",
                  "; keep me  \r\n[One]\r\n  a = 1 \r\nB=新值\r\n\r\n[竇籟]\r\nx=y\r\n"},
        WriteCase{"AddsKeyAfterLastLineOfSection", kWriteBase, "ONE", "c", "3",
                  "; keep me  \r\n[One]\r\n  a = 1 \r\nB=2\r\nc=3\r\n\r\n[竇籟]\r\nx=y\r\n"},
        WriteCase{"AddsKeyToGbkSection", kWriteBase, "竇籟", "键", "值",
                  "; keep me  \r\n[One]\r\n  a = 1 \r\nB=2\r\n\r\n[竇籟]\r\nx=y\r\n键=值\r\n"},
        WriteCase{"AddsSectionAtEnd", kWriteBase, "新", "k", "v",
                  "; keep me  \r\n[One]\r\n  a = 1 \r\nB=2\r\n\r\n[竇籟]\r\nx=y\r\n[新]\r\nk=v\r\n"},
        WriteCase{"EndsLastLineBeforeAdding", "[s]\na=1", "s", "b", "2", "[s]\na=1\nb=2\n"},
        WriteCase{"FollowsFileLineEnds", "[s]\na=1\n", "t", "b", "2", "[s]\na=1\n[t]\nb=2\n"},
        WriteCase{"CreatesFile", std::nullopt, "USER", "USERNAME", "系统管理员",
                  "[USER]\r\nUSERNAME=系统管理员\r\n"},
        WriteCase{"WritesEmptyValue", "[s]\r\na=1\r\n", "s", "a", "", "[s]\r\na=\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

struct InjectionCase
{
    const char* section;
    const char* key;
    const char* value;
};

class ProfileInjection : public ::testing::TestWithParam<InjectionCase>, public ProfileFixture {};

// Each refusal leaves an existing file's bytes alone and creates no file for a new path, so the
// check happens before anything is written.
TEST_P(ProfileInjection, LineBreakIsRefusedAndNothingWritten)
{
    const InjectionCase& c = GetParam();
    const QByteArray before = gbkBytes("[s]\r\nk=old\r\n");
    write(before);
    EXPECT_FALSE(profile::writeProfileString(u8(c.section), u8(c.key), u8(c.value), path()));
    EXPECT_EQ(read(), before);

    EXPECT_FALSE(profile::writeProfileString(u8(c.section), u8(c.key), u8(c.value), path("new.ini")));
    EXPECT_FALSE(QFile::exists(path("new.ini")));
}

// U+F000A, U+F000D and U+F0000 stand for the invalid bytes 0x0A, 0x0D and 0x00 and are written as
// those bytes. A key that would not read back as itself is refused as well.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileInjection,
                         ::testing::Values(InjectionCase{"s", "k", "x\r\n[s]\r\nadmin=1"},
                                           InjectionCase{"s", "k", "x\nother=1"},
                                           InjectionCase{"s", "k", "x\r"},
                                           InjectionCase{"s", "k\nother", "v"},
                                           InjectionCase{"s]\r\n[t", "k", "v"},
                                           InjectionCase{"s", "k", "x\U000F000A[t]\U000F000Aadmin=1"},
                                           InjectionCase{"s", "k", "x\U000F000D"},
                                           InjectionCase{"s", "k", "x\U000F0000y"},
                                           InjectionCase{"s", "k\U000F000Aother", "v"},
                                           InjectionCase{"s]\U000F000A[t", "k", "v"},
                                           InjectionCase{"s", "[t]", "v"},
                                           InjectionCase{"s", " [t", "v"},
                                           InjectionCase{"s", ";k", "v"},
                                           InjectionCase{"s", "a=b", "v"},
                                           InjectionCase{"s", "键😀", "v"},
                                           InjectionCase{"s😀", "k", "v"},
                                           InjectionCase{"s", "한", "v"},
                                           // a lone lead byte before "]" would read as one character
                                           InjectionCase{"s\U000F0081", "k", "v"}));

// The explicit length 3 keeps the NUL inside the view. The refused value leaves no trace in
// memory, and no section is created.
TEST(ProfileFile, ValueWithNulIsRefused)
{
    ProfileFixture fixture;
    profile::ProfileFile file(fixture.path());
    EXPECT_FALSE(file.setValue(u"s", u"k", QStringView(u"a\0b", 3)));
    EXPECT_TRUE(file.sections().isEmpty());
}

// Every key a file holds comes back after a write: read the keys, add one, save, read again.
struct RoundTripCase
{
    // Used as the test's name suffix.
    const char* name;
    QByteArray content;
    QStringList keys;   // keys of section "s" in file order
    QStringList values; // their values
    QByteArray after;   // the file once key "new=1" is added
};

class ProfileRoundTrip : public ::testing::TestWithParam<RoundTripCase>, public ProfileFixture {};

TEST_P(ProfileRoundTrip, EveryKeyIsReadAndKeptByAWrite)
{
    const RoundTripCase& c = GetParam();
    write(c.content);
    // Checks keys() order and then each key's value; streaming i labels the failing index.
    const auto expectKeys = [&c](const profile::ProfileFile& file, const QStringList& extra) {
        EXPECT_EQ(file.keys(u"s"), c.keys + extra);
        for (qsizetype i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(file.value(u"s", c.keys[i]), std::optional<QString>(c.values[i])) << i;
    };
    profile::ProfileFile file(path());
    expectKeys(file, {});
    // Asserted, because the byte comparison and the reread depend on the save having happened.
    ASSERT_TRUE(file.setValue(u"s", u"new", u"1"));
    ASSERT_TRUE(file.save());
    EXPECT_EQ(read(), c.after);
    expectKeys(profile::ProfileFile(path()), {QStringLiteral("new")});
}

// The string that a lone byte 0xEE reads as, per the cases below: a key written as the byte \xEE
// reads back as kLoneLead.
const QString kLoneLead = QString::fromUcs4(U"\U000F00EE");

// A lone lead byte takes neither the "=" nor the line end after it, and it is written back as the
// same single byte. A bare final "\r" gets "\n" appended before the new line. That new line ends
// as the file's other lines do: "\r\n" in the third case and "\n" in the fourth.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRoundTrip,
    ::testing::Values(
        RoundTripCase{"LoneLeadByteKey", "[s]\r\n\xEE=value\r\n", {kLoneLead}, {"value"},
                      "[s]\r\n\xEE=value\r\nnew=1\r\n"},
        RoundTripCase{"LoneLeadByteEndsKey", "[s]\nab\xEE=v\nc=\xEE\n", {"ab" + kLoneLead, "c"},
                      {"v", kLoneLead}, "[s]\nab\xEE=v\nc=\xEE\nnew=1\n"},
        RoundTripCase{"BareCarriageReturnEndsFile", "[s]\r\na=1\r", {"a"}, {"1"}, "[s]\r\na=1\r\nnew=1\r\n"},
        RoundTripCase{"BareCarriageReturnAfterKeyWithoutValue", "[s]\nk\r", {"k"}, {""}, "[s]\nk\r\nnew=1\n"}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// The second write replaces the first one's line, so the lone-lead key leaves a single line and
// not two.
TEST(ProfileFile, LoneLeadByteKeyIsWrittenAndReadBack)
{
    ProfileFixture fixture;
    ASSERT_TRUE(profile::writeProfileString(u"s", kLoneLead, u"first", fixture.path()));
    ASSERT_TRUE(profile::writeProfileString(u"s", kLoneLead, u"second", fixture.path()));
    EXPECT_EQ(fixture.read(), QByteArray("[s]\r\n\xEE=second\r\n"));
    EXPECT_EQ(profile::ProfileFile(fixture.path()).value(u"s", kLoneLead), std::optional<QString>(u"second"_qs));
}

// setValue only changes the copy in memory. "PAGE"/"Width" matches the existing page/width entry
// case-insensitively, replaces its value and keeps the first spelling, as the reread shows.
TEST(ProfileFile, ManyKeysInOneSaveReadBackInOrder)
{
    ProfileFixture fixture;
    profile::ProfileFile file(fixture.path());
    for (const char* section : {"page", "count", "header1"})
        for (const char* key : {"width", "height", "stringx"})
            EXPECT_TRUE(file.setValue(u8(section), u8(key), u8(section) + u8(key)));
    EXPECT_TRUE(file.setValue(u"PAGE", u"Width", u"changed"));
    EXPECT_FALSE(QFile::exists(fixture.path())); // nothing written before save()
    ASSERT_TRUE(file.save());

    const profile::ProfileFile back(fixture.path());
    // Sections and keys come back in the order of their first setValue.
    EXPECT_EQ(back.sections(), QStringList({"page", "count", "header1"}));
    EXPECT_EQ(back.keys(u"header1"), QStringList({"width", "height", "stringx"}));
    EXPECT_EQ(back.value(u"page", u"width", QString()), u"changed");
    EXPECT_EQ(back.value(u"count", u"stringx", QString()), u"countstringx");
}

// A file in a folder named in GBK is read and written there by its own bytes, never in the folder
// beside it whose name holds U+FFFD itself (the name QFile::encodeName gives for it).
TEST(ProfileFile, AFileInAFolderNamedInGbkIsReadAndWrittenThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Raw bytes of the temporary folder, so the folder names below can be joined as bytes.
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray gbk = base + '/' + testing_support::kGbkBackupFolder;
    const QByteArray lookAlike = base + "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
    for (const QByteArray& folder : {gbk, lookAlike})
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    testing_support::writeFileBytes(files::decodedPath(lookAlike) + QStringLiteral("/set.ini"), "[s]\r\nk=other\r\n");
    const int fd = ::open((gbk + "/set.ini").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // "[s]\r\nk=v\r\n" is 3 + 2 + 3 + 2 = 10 bytes.
    ASSERT_EQ(::write(fd, "[s]\r\nk=v\r\n", 10), 10);
    ::close(fd);

    // decodedPath turns the bytes into the QString that ProfileFile is given; the test checks that
    // this string leads back to the GBK folder.
    const QString path = files::decodedPath(gbk + "/set.ini");
    profile::ProfileFile file(path);
    EXPECT_EQ(file.value(u"s", u"k", QString()), u"v");
    ASSERT_TRUE(file.setValue(u"s", u"k", u"w"));
    ASSERT_TRUE(file.save()) << file.errorString().toStdString();
    EXPECT_EQ(profile::ProfileFile(path).value(u"s", u"k", QString()), u"w");
    // After the save, the GBK folder is expected to hold just set.ini.
    EXPECT_EQ(testing_support::treeOf(gbk), QList<QByteArray>{"set.ini"});
    // The look-alike folder keeps its "other" untouched.
    EXPECT_EQ(profile::ProfileFile(files::decodedPath(lookAlike + "/set.ini")).value(u"s", u"k", QString()), u"other");
    std::filesystem::remove_all(gbk.toStdString());
    std::filesystem::remove_all(lookAlike.toStdString());
}

// A settings file kept elsewhere through a link at its name: a save writes the file the link
// points to and keeps the link, for a dangling link too (the file is made where it points). A link
// that ends in a folder or in a loop cannot be read, and is never written.
TEST(ProfileFile, ASaveThroughALinkWritesTheFileItPointsToAndKeepsTheLink)
{
    ProfileFixture fixture;
    ASSERT_TRUE(QDir().mkpath(fixture.path("elsewhere")));
    fixture.write("; kept elsewhere\r\n[s]\r\nk=old\r\n", "elsewhere/kept.ini");
    const struct
    {
        const char* link;
        const char* target;
        QByteArray written; // what the target holds after the save; "" when it is never written
    } cases[] = {
        {"linked.ini", "elsewhere/kept.ini", "; kept elsewhere\r\n[s]\r\nk=new\r\n"},
        {"dangling.ini", "elsewhere/made.ini", "[s]\r\nk=new\r\n"},
        {"folder.ini", "elsewhere", ""},
        {"loop.ini", "loop.ini", ""},
    };
    // Each case makes its link at c.link pointing to c.target. loop.ini points at itself, and
    // folder.ini points at a folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_TRUE(QFile::link(fixture.path(c.target), fixture.path(c.link)));
        profile::ProfileFile file(fixture.path(c.link));
        ASSERT_TRUE(file.setValue(u"s", u"k", u"new"));
        // The save succeeds exactly in the cases that expect written bytes.
        EXPECT_EQ(file.save(), !c.written.isEmpty()) << file.errorString().toStdString();
        // The link must still be a link to the same target after the save, not a plain file in its
        // place.
        EXPECT_EQ(QFileInfo(fixture.path(c.link)).symLinkTarget(), fixture.path(c.target));
        if (c.written.isEmpty()) {
            EXPECT_FALSE(file.isReadable());
            EXPECT_FALSE(file.errorString().isEmpty());
        } else {
            EXPECT_EQ(fixture.read(c.target), c.written);
            // writeProfileString must also write through the link into the target.
            EXPECT_TRUE(profile::writeProfileString(u"s", u"k2", u"v2", fixture.path(c.link)));
            EXPECT_EQ(profile::ProfileFile(fixture.path(c.target)).value(u"s", u"k2", QString()), u"v2");
        }
    }
    // After every case, elsewhere holds only the two settings files: the folder and loop cases
    // created nothing there.
    EXPECT_EQ(QDir(fixture.path("elsewhere")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("kept.ini"), QStringLiteral("made.ini")}));
}

// writeProfileString fails, but a ProfileFile on the same path has no error until its save, since
// a missing file reads as empty.
TEST(ProfileFile, WriteIntoMissingFolderFailsWithTheReason)
{
    const QString path = QDir::temp().filePath("no-such-folder-xyz/set.ini");
    EXPECT_FALSE(profile::writeProfileString(u"s", u"k", u"v", path));
    profile::ProfileFile file(path);
    EXPECT_TRUE(file.errorString().isEmpty());
    EXPECT_TRUE(file.setValue(u"s", u"k", u"v"));
    EXPECT_FALSE(file.save());
    EXPECT_FALSE(file.errorString().isEmpty());
}

// The reason is set at construction. setValue still succeeds in memory, but save refuses, keeps
// that same reason and leaves the folder in place.
TEST(ProfileFile, UnreadableFileIsNeverOverwritten)
{
    ProfileFixture fixture;
    ASSERT_TRUE(QDir().mkpath(fixture.path("folder.ini"))); // a folder where the file should be
    profile::ProfileFile file(fixture.path("folder.ini"));
    EXPECT_FALSE(file.isReadable());
    const QString reason = file.errorString();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(file.setValue(u"s", u"k", u"v"));
    EXPECT_FALSE(file.save());
    EXPECT_EQ(file.errorString(), reason);
    EXPECT_TRUE(QFileInfo(fixture.path("folder.ini")).isDir());
}

} // namespace
