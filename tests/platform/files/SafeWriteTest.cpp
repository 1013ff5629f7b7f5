// The one routine every export writes its file through: what it refuses (names, links, folders,
// read-only files) without touching anything, what a failed producer leaves, the modes it gives,
// the producers that open the temporary by name, and a writer killed at every step.
#include "platform/files/FileNames.h"
#include "platform/files/SafeWrite.h"
#include "tests/support/ChosenFolders.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {

const QString kName = QStringLiteral("export.xml");

// Every entry of a folder, hidden ones and dangling links included.
QStringList entriesOf(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(SafeWritePaths, joinAndSplitAsPlainText)
{
    // A name starting with ":" is no resource path, a folder ending in "/" gets no second one.
    EXPECT_EQ(files::joinedPath(QStringLiteral("/tmp/out"), QStringLiteral(":x_201404.xml")),
              QStringLiteral("/tmp/out/:x_201404.xml"));
    EXPECT_EQ(files::joinedPath(QStringLiteral("/tmp/out/"), QStringLiteral("a.xml")), QStringLiteral("/tmp/out/a.xml"));
    EXPECT_EQ(files::joinedPath(QStringLiteral("/"), QStringLiteral("a.xml")), QStringLiteral("/a.xml"));

    const struct
    {
        QString path, folder, name;
    } splits[] = {
        {QStringLiteral("/tmp/out/a.pdf"), QStringLiteral("/tmp/out"), QStringLiteral("a.pdf")},
        {QStringLiteral("/a.pdf"), QStringLiteral("/"), QStringLiteral("a.pdf")},
        {QStringLiteral("a.pdf"), QString(), QStringLiteral("a.pdf")},
        {QStringLiteral("out/:a.pdf"), QStringLiteral("out"), QStringLiteral(":a.pdf")},
        {QStringLiteral("out/"), QStringLiteral("out"), QString()},
    };
    for (const auto& c : splits) {
        const files::FolderAndName split = files::splitPath(c.path);
        EXPECT_EQ(split.folder, c.folder) << c.path.toStdString();
        EXPECT_EQ(split.name, c.name) << c.path.toStdString();
    }
}

// A file's content read by its path of bytes.
QByteArray rawContent(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return file.readAll();
}

// Names are bytes: every byte sequence comes back from its text unchanged, and a UTF-8 name reads
// as Qt reads it.
TEST(FileNames, everyByteSequenceComesBackUnchanged)
{
    const QByteArray names[] = {
        "plain",        "发票/导出",  "\xB5\xBC\xB3\xF6", // GBK
        "a\x80" "b",    "\xC0\xAF",  "\xED\xA0\x80",   // a lone continuation, an overlong "/", a surrogate
        "\xE4\xBD",     "\xF0\x9F\x98\x80", "\xF4\x90\x80\x80", // cut short, an emoji, above U+10FFFF
        "a\\..\\b",
    };
    for (const QByteArray& bytes : names) {
        const QString text = files::decodedPath(bytes);
        EXPECT_EQ(files::encodedPath(text), bytes) << bytes.toHex().toStdString();
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {
            EXPECT_EQ(text, QFile::decodeName(bytes)) << bytes.toHex().toStdString();
        }
    }
    EXPECT_EQ(files::decodedPath("\xB5\xBC"), QString(QChar(0xDCB5)) + QChar(0xDCBC));
}

// U+FEFF is an ordinary character of a name wherever it stands: QString::fromUtf8 and
// QFile::decodeName drop it at the start of what they decode, so a name that starts with it would
// turn into another name. Each name reads as Qt shows it inside a path (as a dialog lists it) and
// comes back byte for byte; a text a dialog or the operator gives comes back from its bytes.
TEST(FileNames, aByteOrderMarkAnywhereAndEveryMalformedSequenceComeBackUnchanged)
{
    const auto escaped = [](std::initializer_list<uchar> bytes) {
        QString text;
        for (const uchar byte : bytes)
            text += QChar(char16_t(0xDC00 + byte));
        return text;
    };
    const struct
    {
        const char* label;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"U+FEFF at the start", "\xEF\xBB\xBF备份", QStringLiteral("\uFEFF备份")},
        {"U+FEFF inside", "备\xEF\xBB\xBF份", QStringLiteral("备\uFEFF份")},
        {"U+FEFF at the end", "备份\xEF\xBB\xBF", QStringLiteral("备份\uFEFF")},
        {"U+FEFF alone", "\xEF\xBB\xBF", QStringLiteral("\uFEFF")},
        {"U+FEFF twice", "\xEF\xBB\xBF\xEF\xBB\xBF", QStringLiteral("\uFEFF\uFEFF")},
        {"U+FEFF after a GBK name", "\xB1\xB8\xB7\xDD\xEF\xBB\xBF", escaped({0xB1, 0xB8, 0xB7, 0xDD}) + QChar(0xFEFF)},
        {"U+FEFF in a path", "/tmp/\xEF\xBB\xBF备份/\xEF\xBB\xBF", QStringLiteral("/tmp/\uFEFF备份/\uFEFF")},
        {"a cut U+FEFF", "\xEF\xBB", escaped({0xEF, 0xBB})},
        {"GBK", "\xB1\xB8\xB7\xDD", escaped({0xB1, 0xB8, 0xB7, 0xDD})},
        {"lone continuation bytes", "\x80\xBF" "a", escaped({0x80, 0xBF}) + QLatin1Char('a')},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF",
         escaped({0xC0, 0xAF, 0xE0, 0x80, 0xAF, 0xF0, 0x80, 0x80, 0xAF})},
        {"surrogates in UTF-8", "\xED\xA0\xBD\xED\xB8\x80", escaped({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})},
        {"four bytes", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
         QString::fromUcs4(U"\U0001F600\U0010FFFF")},
        // U+10080 is the pair D800 DC80: its second half is no escaped byte, the byte after it is.
        {"a pair ending in U+DC80, then 0x80", "\xF0\x90\x82\x80\x80", QString::fromUcs4(U"\U00010080") + escaped({0x80})},
        {"above U+10FFFF", "\xF4\x90\x80\x80", escaped({0xF4, 0x90, 0x80, 0x80})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(files::decodedPath(c.bytes), c.text);
        EXPECT_EQ(files::encodedPath(c.text), c.bytes);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(c.bytes);
        if (!utf8.hasError()) { // valid UTF-8 reads as Qt lists the name inside a folder
            EXPECT_EQ(c.text, decoded);
            EXPECT_EQ(c.text, QFile::decodeName("/" + c.bytes).mid(1));
        }
    }

    // What a dialog gives holds no lone surrogate: its bytes are Qt's and read back as the same text.
    const QString texts[] = {QStringLiteral("\uFEFF备份"), QStringLiteral("/tmp/x/\uFEFF备份"), QStringLiteral("\uFEFF"),
                             QStringLiteral("\uFEFF\uFEFF"), QStringLiteral("a\uFEFF"),
                             QStringLiteral("\uFFFD\uFFFD"), QString::fromUcs4(U"\U00010080\U0001F600")};
    for (const QString& text : texts) {
        EXPECT_EQ(files::encodedPath(text), QFile::encodeName(text)) << text.toStdString();
        EXPECT_EQ(files::decodedPath(files::encodedPath(text)), text) << text.toStdString();
    }
}

// What a folder dialog gives for a folder whose name is no UTF-8 finds that folder; any other
// path stays exactly as given.
TEST(FileNames, aDialogsPathFindsTheFolderItMeant)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray base = QFile::encodeName(root.path());
    for (const QByteArray name : {"\xB5\xBC\xB3\xF6", "\xB5\xBC", "\xC4\xE3", "a\\b"})
        ASSERT_EQ(::mkdir((base + '/' + name).constData(), 0755), 0);
    const QByteArray gbk = base + "/\xB5\xBC\xB3\xF6";
    EXPECT_EQ(files::chosenPath(QFile::decodeName(gbk), files::ChosenKind::Folder).path, files::decodedPath(gbk));
    EXPECT_EQ(files::chosenPath(QFile::decodeName(gbk + "/new.xml"), files::ChosenKind::File).path, files::decodedPath(gbk) + "/new.xml");
    EXPECT_EQ(files::writeFile(files::chosenPath(QFile::decodeName(gbk), files::ChosenKind::Folder).path, QStringLiteral("a.xml"), "written"), QString());
    EXPECT_EQ(rawContent(gbk + "/a.xml"), QByteArray("written"));

    // Two folders that read alike: neither is guessed.
    const QString alike = QFile::decodeName(base + "/\xB5\xBC");
    EXPECT_EQ(alike, QFile::decodeName(base + "/\xC4\xE3"));
    EXPECT_EQ(files::chosenPath(alike, files::ChosenKind::Folder).path, QString());
    for (const QString& path : {root.filePath(QStringLiteral("a\\b")), root.filePath(QStringLiteral("a\\..\\x")),
                                QStringLiteral("relative/path"), root.filePath(QStringLiteral("missing\uFFFD"))}) {
        EXPECT_EQ(files::chosenPath(path, files::ChosenKind::Folder).path, path);
        EXPECT_EQ(files::chosenPath(path, files::ChosenKind::Folder).refusal, QString());
    }
}

// Where the entries of a folder show a part alike, none is taken and the refusal names what the
// dialog showed; a name that holds U+FFFD itself is taken when nothing else shows alike. Only
// entries of the kind chosen count: folders for a folder choice and for every part above the last,
// files for a file choice. A name starting with U+FEFF shows with it, as it does inside a path.
TEST(FileNames, aPathThatTwoEntriesShowIsRefused)
{
    const QByteArray literal = "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"; // four U+FFFD
    const QByteArray backups = testing_support::kGbkBackupFolder;
    const QByteArray marked = "\xEF\xBB\xBF" + backups; // U+FEFF before it
    using Kind = files::ChosenKind;
    struct Case
    {
        const char* label;
        QList<QByteArray> folders; // made below the root
        QByteArray shownAs;        // what the dialog showed (its bytes)
        QByteArray meant;          // what it names; "" when refused
        Kind kind = Kind::File;
        QList<QByteArray> plainFiles = {}; // made below the root
    };
    const Case cases[] = {
        {"two GBK names alike", {"\xB5\xBC", "\xC4\xE3"}, "\xB5\xBC/new.xml", ""},
        {"a GBK name beside its look-alike", {backups, literal}, backups + "/new.xml", ""},
        {"the look-alike beside a GBK name", {backups, literal}, literal + "/new.xml", ""},
        {"a GBK name alone", {backups}, backups + "/new.xml", backups + "/new.xml"},
        {"the look-alike alone", {literal}, literal + "/new.xml", literal + "/new.xml"},
        {"below two folders alike", {backups, literal, backups + "/in"}, backups + "/in/new.xml", ""},
        {"two GBK folders alike, chosen as a folder", {"\xB5\xBC", "\xC4\xE3"}, "\xB5\xBC", "", Kind::Folder},
        {"a GBK folder beside a file shown alike", {backups}, backups, backups, Kind::Folder, {literal}},
        {"the look-alike folder beside a GBK file", {literal}, literal, literal, Kind::Folder, {backups}},
        {"a GBK folder above, beside a file shown alike", {backups}, backups + "/new.xml", backups + "/new.xml",
         Kind::File, {literal}},
        {"a GBK file beside a folder shown alike", {literal}, backups, backups, Kind::File, {backups}},
        {"two GBK files alike", {}, "\xB5\xBC", "", Kind::File, {"\xB5\xBC", "\xC4\xE3"}},
        {"a GBK name after U+FEFF", {marked}, marked + "/new.xml", marked + "/new.xml"},
        {"a GBK name beside the same after U+FEFF", {backups, marked}, backups + "/new.xml", backups + "/new.xml"},
        {"U+FEFF and a GBK name beside the same without", {backups, marked}, marked, marked, Kind::Folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QByteArray base = QFile::encodeName(root.path()) + "/in";
        ASSERT_EQ(::mkdir(base.constData(), 0755), 0);
        for (const QByteArray& folder : c.folders)
            ASSERT_EQ(::mkdir((base + '/' + folder).constData(), 0755), 0);
        for (const QByteArray& file : c.plainFiles)
            ASSERT_EQ(::close(::open((base + '/' + file).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644)), 0);
        const QString shown = QFile::decodeName(base + '/' + c.shownAs);
        const files::ChosenPath chosen = files::chosenPath(shown, c.kind);
        if (c.meant.isEmpty()) {
            EXPECT_EQ(chosen.path, QString());
            EXPECT_EQ(chosen.refusal,
                      testing_support::sameNameRefusal(QFile::decodeName(base + '/' + c.shownAs.split('/').first())));
        } else {
            EXPECT_EQ(chosen.path, files::decodedPath(base + '/' + c.meant));
            EXPECT_EQ(chosen.refusal, QString());
        }
        testing_support::removePlantedFolders(root.path());
    }
}

class SafeWriteFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("chosen")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("outside")));
    }

    QString folder() const { return root.filePath(QStringLiteral("chosen")); }
    QString inFolder(const QString& name) const { return folder() + u'/' + name; }
    QString outside(const QString& name) const { return root.filePath(QStringLiteral("outside/") + name); }
    static mode_t modeOf(const QString& path)
    {
        struct stat status;
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    QTemporaryDir root;
};

using SafeWriteRefuses = SafeWriteFixture;

// A link (to a file outside or dangling), a folder, a special file or a read-only file at the name:
// refused with its reason, nothing outside changed or made, nothing left in the folder.
TEST_F(SafeWriteRefuses, whatStandsAtTheTargetWhenItIsNoWritableFile)
{
    const QString kept = outside(QStringLiteral("kept"));
    writeFileBytes(kept, "outside");
    const struct
    {
        QString name;
        std::function<void(const QString& path)> plant;
        QString reason;
    } cases[] = {
        {QStringLiteral("to-file.xml"), [&](const QString& path) { QFile::link(kept, path); },
         QStringLiteral("该名称已是一个链接")},
        {QStringLiteral("dangling.xml"), [&](const QString& path) { QFile::link(outside(QStringLiteral("made")), path); },
         QStringLiteral("该名称已是一个链接")},
        {QStringLiteral("folder.xml"), [](const QString& path) { QDir().mkdir(path); },
         QStringLiteral("该名称已是一个文件夹")},
        {QStringLiteral("pipe.xml"), [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0644); },
         QStringLiteral("该名称已是一个特殊文件")},
        {QStringLiteral("read-only.xml"),
         [](const QString& path) {
             writeFileBytes(path, "read-only");
             QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         },
         QStringLiteral("文件是只读的")},
    };
    for (const auto& c : cases)
        c.plant(inFolder(c.name));
    const QStringList planted = entriesOf(folder());
    ASSERT_EQ(planted.size(), std::size(cases));
    for (const auto& c : cases) {
        EXPECT_EQ(files::writeFile(folder(), c.name, "new content"), c.reason) << c.name.toStdString();
        files::SafeWrite file(folder(), c.name);
        EXPECT_FALSE(file.isOpen()) << c.name.toStdString();
        EXPECT_EQ(file.device(), nullptr);
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.errorString(), c.reason) << c.name.toStdString();
    }
    EXPECT_EQ(entriesOf(folder()), planted);
    EXPECT_EQ(entriesOf(root.filePath(QStringLiteral("outside"))), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(readFileBytes(kept), "outside");
    EXPECT_EQ(QFileInfo(inFolder(QStringLiteral("to-file.xml"))).symLinkTarget(), kept);
    EXPECT_EQ(readFileBytes(inFolder(QStringLiteral("read-only.xml"))), "read-only");
}

TEST_F(SafeWriteRefuses, aLinkPlantedWhileTheFileIsWritten)
{
    writeFileBytes(outside(QStringLiteral("kept")), "outside");
    files::SafeWrite file(folder(), kName);
    ASSERT_TRUE(file.isOpen()) << file.errorString().toStdString();
    file.device()->write("new content");
    QFile::link(outside(QStringLiteral("kept")), inFolder(kName));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.errorString(), QStringLiteral("该名称已是一个链接"));
    EXPECT_EQ(readFileBytes(outside(QStringLiteral("kept"))), "outside");
    EXPECT_EQ(entriesOf(folder()), QStringList{kName});
}

TEST_F(SafeWriteRefuses, namesThatAreNoSingleFileName)
{
    const QString refused[] = {
        QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("/etc"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a\nb"), QStringLiteral("a\tb"),
        QStringLiteral("a\x7f"), QStringLiteral("a") + QChar(0x85),
    };
    for (const QString& name : refused)
        EXPECT_EQ(files::writeFile(folder(), name, "content"), QStringLiteral("文件名无效")) << name.toStdString();
    EXPECT_TRUE(entriesOf(folder()).isEmpty());
    EXPECT_EQ(entriesOf(root.path()), (QStringList{QStringLiteral("chosen"), QStringLiteral("outside")}));

    // Anything else is plain text: a leading ":" is no resource path, "\" no separator.
    const QString accepted[] = {QStringLiteral(":x_201404.xml"), QStringLiteral("..a"), QStringLiteral("a\\b"),
                                QStringLiteral(" 发票 .xml")};
    for (const QString& name : accepted) {
        EXPECT_EQ(files::writeFile(folder(), name, name.toUtf8()), QString()) << name.toStdString();
        EXPECT_EQ(readFileBytes(inFolder(name)), name.toUtf8()) << name.toStdString();
    }
    EXPECT_EQ(entriesOf(folder()).size(), std::size(accepted));
}

TEST_F(SafeWriteRefuses, aFolderThatIsMissingOrNoFolder)
{
    writeFileBytes(outside(QStringLiteral("file")), "file");
    for (const QString& path : {root.filePath(QStringLiteral("gone")), outside(QStringLiteral("file"))}) {
        const QString reason = files::writeFile(path, kName, "content");
        EXPECT_TRUE(reason.startsWith(QStringLiteral("无法打开文件夹："))) << reason.toStdString();
        EXPECT_GT(reason.size(), QStringLiteral("无法打开文件夹：").size());
    }
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("gone"))));
    EXPECT_EQ(readFileBytes(outside(QStringLiteral("file"))), "file");
}

// The next write into a folder removes the temporaries of killed writers: plain files of the exact
// name whose lock no process holds. A live writer's temporary and whatever merely looks alike stay
// untouched (a pipe among them would hang a blocking open).
TEST_F(SafeWriteFixture, removesOnlyTheTemporariesKilledWritersLeft)
{
    files::SafeWrite live(folder(), QStringLiteral("live.xml"));
    ASSERT_TRUE(live.isOpen());
    live.device()->write("still being written");
    const QString stale = QStringLiteral(".safewrite-0123456789abcdef");
    writeFileBytes(inFolder(stale), "cut short");
    writeFileBytes(outside(QStringLiteral("kept")), "outside");
    const QString lookAlikes[] = {
        QStringLiteral(".safewrite-0123456789abcde"),   QStringLiteral(".safewrite-0123456789abcdef0"),
        QStringLiteral(".safewrite-0123456789ABCDEF"),  QStringLiteral(".safewrite-0123456789abcdeg"),
        QStringLiteral("safewrite-0123456789abcdef"),
    };
    for (const QString& name : lookAlikes)
        writeFileBytes(inFolder(name), "the operator's");
    ASSERT_TRUE(QDir().mkdir(inFolder(QStringLiteral(".safewrite-1111111111111111"))));
    ASSERT_TRUE(QFile::link(outside(QStringLiteral("kept")), inFolder(QStringLiteral(".safewrite-2222222222222222"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(inFolder(QStringLiteral(".safewrite-3333333333333333"))).constData(), 0644), 0);

    QStringList expected = entriesOf(folder()); // the live writer's temporary among them
    ASSERT_EQ(expected.size(), std::size(lookAlikes) + 5);
    expected.removeOne(stale);
    expected << kName;
    expected.sort();

    ASSERT_EQ(files::writeFile(folder(), kName, "new content"), QString());
    QStringList found = entriesOf(folder());
    found.sort();
    EXPECT_EQ(found, expected);
    for (const QString& name : lookAlikes)
        EXPECT_EQ(readFileBytes(inFolder(name)), "the operator's") << name.toStdString();
    EXPECT_EQ(readFileBytes(outside(QStringLiteral("kept"))), "outside");

    // The live writer still puts its file in place.
    ASSERT_TRUE(live.commit()) << live.errorString().toStdString();
    EXPECT_EQ(readFileBytes(inFolder(QStringLiteral("live.xml"))), "still being written");
    EXPECT_FALSE(entriesOf(folder()).contains(stale));
}

using SafeWriteThroughALink = SafeWriteFixture;

// A settings file kept elsewhere through a link at its name: the file the link (or a chain of
// links) ends in is written atomically in its own folder, keeping its mode, and every link stays as
// it was. A dangling link gets the file made where it points. A link ending in a folder, a special
// file, nowhere (a loop) or a read-only file is refused and nothing changes. An export, writing
// with the default, still refuses every link.
TEST_F(SafeWriteThroughALink, writesTheFileTheLinkEndsInAndKeepsTheLink)
{
    const auto link = [](const QString& target, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    };
    const QString other = root.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    writeFileBytes(outside(QStringLiteral("kept.ini")), "old");
    ::chmod(QFile::encodeName(outside(QStringLiteral("kept.ini"))).constData(), 0640);
    writeFileBytes(outside(QStringLiteral("read-only.ini")), "old");
    ::chmod(QFile::encodeName(outside(QStringLiteral("read-only.ini"))).constData(), 0444);
    ASSERT_EQ(::mkfifo(QFile::encodeName(outside(QStringLiteral("pipe"))).constData(), 0644), 0);
    struct Case
    {
        const char* label;
        std::function<void()> plant; // puts the link "set.ini" into the chosen folder
        QString written;             // the file that gets the content; "" when refused
        QString reason = {};
    };
    const QString name = QStringLiteral("set.ini");
    const QString at = inFolder(name);
    const Case cases[] = {
        {"an absolute link", [&] { link(outside(QStringLiteral("kept.ini")), at); }, outside(QStringLiteral("kept.ini"))},
        {"a relative link", [&] { link(QStringLiteral("../outside/kept.ini"), at); }, outside(QStringLiteral("kept.ini"))},
        {"a chain of links",
         [&] {
             link(QStringLiteral("../outside/kept.ini"), other + QStringLiteral("/second"));
             link(QStringLiteral("../other/second"), at);
         },
         outside(QStringLiteral("kept.ini"))},
        {"a dangling link", [&] { link(outside(QStringLiteral("made.ini")), at); }, outside(QStringLiteral("made.ini"))},
        {"a link to a folder", [&] { link(root.filePath(QStringLiteral("outside")), at); }, QString(),
         QStringLiteral("链接指向的是一个文件夹")},
        {"a link to a folder ending in \"/\"", [&] { link(outside(QString()), at); }, QString(),
         QStringLiteral("链接指向的是一个文件夹")},
        {"a link ending in a folder's name", [&] { link(QStringLiteral("../outside/.."), at); }, QString(),
         QStringLiteral("链接指向的是一个文件夹")},
        {"a link to a pipe", [&] { link(outside(QStringLiteral("pipe")), at); }, QString(),
         QStringLiteral("链接指向的是一个特殊文件")},
        {"a loop of links",
         [&] {
             link(at, other + QStringLiteral("/loop"));
             link(other + QStringLiteral("/loop"), at);
         },
         QString(), QStringLiteral("链接过多或形成循环")},
        {"a link to a read-only file", [&] { link(outside(QStringLiteral("read-only.ini")), at); }, QString(),
         QStringLiteral("文件是只读的")},
        {"a dangling link into a missing folder", [&] { link(root.filePath(QStringLiteral("gone/set.ini")), at); },
         QString(), QStringLiteral("无法打开文件夹：") + QString::fromLocal8Bit(std::strerror(ENOENT))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.plant();
        const QStringList before = entriesOf(folder()) + entriesOf(root.filePath(QStringLiteral("outside")))
            + entriesOf(other);
        const QString pointsTo = QFileInfo(at).symLinkTarget();
        EXPECT_EQ(files::writeFile(folder(), name, "new content"), QStringLiteral("该名称已是一个链接"));
        EXPECT_EQ(files::writeFile(folder(), name, "new content", files::LinkAtName::WriteTarget), c.reason);
        EXPECT_EQ(QFileInfo(at).symLinkTarget(), pointsTo);
        if (!c.written.isEmpty()) {
            EXPECT_EQ(readFileBytes(c.written), "new content");
            EXPECT_EQ(readFileBytes(at), "new content");
        }
        QStringList after = entriesOf(folder()) + entriesOf(root.filePath(QStringLiteral("outside"))) + entriesOf(other);
        if (c.written == outside(QStringLiteral("made.ini")))
            after.removeOne(QStringLiteral("made.ini"));
        EXPECT_EQ(after, before);
        for (const QString& planted : {at, other + QStringLiteral("/second"), other + QStringLiteral("/loop"),
                                       outside(QStringLiteral("made.ini"))})
            QFile::remove(planted);
        writeFileBytes(outside(QStringLiteral("kept.ini")), "old");
    }
    EXPECT_EQ(modeOf(outside(QStringLiteral("kept.ini"))), mode_t(0640));
    EXPECT_EQ(readFileBytes(outside(QStringLiteral("read-only.ini"))), "old");
}

using SafeWriteReplaces = SafeWriteFixture;

TEST_F(SafeWriteReplaces, anOldFileOnlyWithACompleteNewOne)
{
    writeFileBytes(inFolder(kName), "old content");
    {
        files::SafeWrite gaveUp(folder(), kName);
        ASSERT_TRUE(gaveUp.isOpen());
        gaveUp.device()->write("half of the new");
        EXPECT_EQ(readFileBytes(inFolder(kName)), "old content");
    } // the producer failed: no commit
    EXPECT_EQ(readFileBytes(inFolder(kName)), "old content");
    EXPECT_EQ(entriesOf(folder()), QStringList{kName});

    files::SafeWrite discarded(folder(), kName);
    discarded.device()->write("discarded");
    discarded.discard();
    EXPECT_FALSE(discarded.commit());
    EXPECT_EQ(readFileBytes(inFolder(kName)), "old content");
    EXPECT_EQ(entriesOf(folder()), QStringList{kName});

    EXPECT_EQ(files::writeFile(folder(), kName, "new content"), QString());
    EXPECT_EQ(readFileBytes(inFolder(kName)), "new content");
    EXPECT_EQ(entriesOf(folder()), QStringList{kName});
}

TEST_F(SafeWriteReplaces, keepingTheOldModeAndGivesANewFileTheUsualOne)
{
    const mode_t previous = ::umask(027);
    writeFileBytes(inFolder(QStringLiteral("kept")), "old");
    ::chmod(QFile::encodeName(inFolder(QStringLiteral("kept"))).constData(), 0604);
    EXPECT_EQ(files::writeFile(folder(), QStringLiteral("kept"), "new"), QString());
    EXPECT_EQ(files::writeFile(folder(), QStringLiteral("fresh"), "new"), QString());
    ::umask(previous);
    EXPECT_EQ(modeOf(inFolder(QStringLiteral("kept"))), mode_t(0604));
    EXPECT_EQ(modeOf(inFolder(QStringLiteral("fresh"))), mode_t(0640));
    EXPECT_EQ(readFileBytes(inFolder(QStringLiteral("kept"))), "new");
}

TEST_F(SafeWriteReplaces, throughAProducerThatOpensThePathByName)
{
    writeFileBytes(inFolder(kName), "old content");
    files::SafeWrite file(folder(), kName);
    ASSERT_TRUE(file.isOpen());
    ASSERT_FALSE(file.path().isEmpty());
    {
        QFile producer(file.path());
        ASSERT_TRUE(producer.open(QIODevice::WriteOnly | QIODevice::Truncate)) << producer.errorString().toStdString();
        producer.write("written by name");
    }
    // The path names the temporary itself, not a name in the folder.
    EXPECT_FALSE(file.path().startsWith(folder()));
    EXPECT_EQ(readFileBytes(inFolder(kName)), "old content");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(readFileBytes(inFolder(kName)), "written by name");
    EXPECT_EQ(entriesOf(folder()), QStringList{kName});
}

// A writer whose temporaries cannot be locked (strace makes every flock fail): where another
// process holds each lock it gives up after a bounded number of names, where the system refuses
// locks it gives up at once; either way it says why and leaves nothing in the folder.
TEST(SafeWriteTemporaries, thatCannotBeLockedAreRemovedAndTheWriterGivesUpWithItsReason)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    QProcessEnvironment tracedEnvironment = QProcessEnvironment::systemEnvironment();
    tracedEnvironment.insert(QStringLiteral("ASAN_OPTIONS"),
                             tracedEnvironment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    const struct
    {
        const char* error;
        QString reason;
        int triesPerWrite; // names tried by each of the child's two writes
    } cases[] = {
        {"EAGAIN", QStringLiteral("无法创建临时文件：试过100个名称，都已被占用"), 100},
        {"ENOLCK", QStringLiteral("无法锁定临时文件：") + QString::fromLocal8Bit(std::strerror(ENOLCK)), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("chosen"));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFileBytes(root.filePath(QStringLiteral("source")), "content");
        const QString trace = root.filePath(QStringLiteral("trace"));
        QProcess child;
        child.setProcessEnvironment(tracedEnvironment);
        child.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                             QStringLiteral("-e"), QStringLiteral("trace=flock"), QStringLiteral("-e"),
                             QStringLiteral("inject=flock:error=%1").arg(QLatin1String(c.error)),
                             QStringLiteral(QM_SAFE_WRITE_CHILD), folder, kName, root.filePath(QStringLiteral("source"))});
        ASSERT_TRUE(child.waitForFinished(-1));
        EXPECT_EQ(child.exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(child.readAllStandardError()).trimmed(), c.reason);
        EXPECT_EQ(entriesOf(folder), QStringList());
        EXPECT_EQ(readFileBytes(trace).count("flock("), 2 * c.triesPerWrite);
    }
}

// A writer killed by SIGKILL at each rename, fsync and unlink it makes, one after the other, until a
// run completes: the target always holds the whole old or the whole new content.
TEST(SafeWriteKilled, atEveryStepLeavesTheOldOrTheNewFileWhole)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/") + kName;
    const QByteArray oldContent = QByteArray("<old/>").repeated(50000);
    const QByteArray newContent = QByteArray("<new content/>").repeated(40000);
    writeFileBytes(root.filePath(QStringLiteral("source")), newContent);

    // LeakSanitizer cannot work under ptrace.
    QProcessEnvironment tracedEnvironment = QProcessEnvironment::systemEnvironment();
    tracedEnvironment.insert(QStringLiteral("ASAN_OPTIONS"),
                             tracedEnvironment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));

    const QRegularExpression kTemporary(QStringLiteral("^\\.safewrite-[0-9a-f]{16}$"));
    const char* steps[] = {"?rename,?renameat,?renameat2", "?fsync,?fdatasync", "?unlink,?unlinkat"};
    for (const char* step : steps) {
        int kills = 0;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 50) << step << ": the writer never completed";
            writeFileBytes(target, oldContent);
            QProcess child;
            child.setProcessEnvironment(tracedEnvironment);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                 QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                 QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(QLatin1String(step)).arg(n),
                                 QStringLiteral(QM_SAFE_WRITE_CHILD), folder, kName,
                                 root.filePath(QStringLiteral("source"))});
            ASSERT_TRUE(child.waitForFinished(-1)) << step;
            const bool completed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
            ASSERT_TRUE(completed || child.exitStatus() == QProcess::CrashExit)
                << step << " run " << n << " failed with " << child.exitCode();

            const QByteArray found = readFileBytes(target);
            EXPECT_TRUE(found == oldContent || found == newContent) << step << " run " << n;
            for (const QString& entry : entriesOf(folder)) {
                if (entry == kName)
                    continue;
                EXPECT_FALSE(completed) << "left behind: " << entry.toStdString();
                EXPECT_TRUE(kTemporary.match(entry).hasMatch()) << entry.toStdString();
            }
            // The next write into the folder removes what the killed writer left.
            const QString next = QStringLiteral("next.xml");
            EXPECT_EQ(files::writeFile(folder, next, "next"), QString());
            EXPECT_EQ(entriesOf(folder), (QStringList{kName, next})) << step << " run " << n;
            QFile::remove(folder + u'/' + next);
            if (completed) {
                EXPECT_EQ(found, newContent) << step;
                break;
            }
            ++kills;
        }
        // The writer does make each of these calls.
        EXPECT_GT(kills, 0) << step;
    }
}

} // namespace
