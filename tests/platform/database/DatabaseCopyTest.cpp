/*
 * Exercises the routines that copy a keyed SQLite database file and the file locks around them,
 * each test working in a fresh temporary folder where SetUp writes a keyed source with two rows.
 * Failures are expected as CopyError, whose systemError() is an errno, or 0 for faults SQLite
 * reports, and whose text() is a Chinese message with the paths quoted. The tests check that a
 * copy opens with the same key and is readable only by its owner, and that a failed copy leaves
 * the target and the folder as they were. They also check that leftover temporary ".copy-" files
 * are cleared when no process holds them, and that the locks notice other connections and other
 * processes.
 */
#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/database/Recordset.h"
#include "platform/files/FileNames.h"
#include "tests/support/ChosenFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using database::CopyError;

// The key every copy is opened with; "WRONGK" and "OTHERK" stand for any other key.
const QByteArray kKey = "ABCDEF";

class DatabaseCopy : public ::testing::Test
{
protected:
    // Runs before every test, so each starts from the same two-row source in an empty temporary
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("source.db"));
        QFile empty(source);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        database::Connection connection;
        connection.open(source, kKey);
        // 'b''c' is an escaped quote, so the second row reads back as b'c, which shows the text is
        // carried exactly.
        connection.executeScript(QStringLiteral("CREATE TABLE Items (ID INTEGER PRIMARY KEY, Name TEXT);"
                                                "INSERT INTO Items (Name) VALUES ('a'), ('b''c');"));
    }

    // Reads the Name column in ID order; a successful read proves the file opens with that key and
    // holds the rows.
    static QStringList names(const QString& path, const QByteArray& key)
    {
        database::Connection connection;
        connection.open(path, key);
        database::Recordset rows;
        rows.open(connection, QStringLiteral("SELECT Name FROM Items ORDER BY ID"));
        QStringList texts;
        for (; !rows.eof(); rows.moveNext())
            texts.append(rows.text(QStringLiteral("Name")));
        return texts;
    }

    // Files in the folder other than the source.
    QStringList othersIn(const QString& folder) const
    {
        // Hidden is included so dot-named temporaries such as ".copy-AAAAAA" are counted.
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("source.db"));
        files.sort();
        return files;
    }

    // A file that cannot be opened reads as empty bytes.
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeBytes(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // Runs f, which must throw CopyError, and returns its errno.
    template <typename F>
    static int systemErrorOf(F f)
    {
        try {
            f();
        } catch (const CopyError& error) {
            return error.systemError();
        }
        // Reaching here means f returned normally; the test fails, and -1 is returned as an errno
        // no case expects.
        ADD_FAILURE() << "no CopyError was thrown";
        return -1;
    }

    // Removed with all its contents when the test ends.
    QTemporaryDir dir;
    QString source;
};

TEST_F(DatabaseCopy, CopyIsKeyedAlikeIntactAndReadableByItsOwnerOnly)
{
    const QString target = dir.filePath(QStringLiteral("copy.BF"));
    database::copyDatabase(source, kKey, target);
    EXPECT_EQ(names(target, kKey), (QStringList{"a", "b'c"}));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    // Only the owner's read and write bits (0600) may be set.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    database::Connection other;
    // A wrong key fails in Connection::open with database::Error, not CopyError.
    EXPECT_THROW(other.open(target, "OTHERK"), database::Error);
    EXPECT_EQ(othersIn(dir.path()), QStringList{"copy.BF"});

    // A second copy replaces the first.
    {
        database::Connection connection;
        connection.open(source, kKey);
        connection.execute(QStringLiteral("INSERT INTO Items (Name) VALUES ('d')"));
    }
    database::copyDatabase(source, kKey, target);
    EXPECT_EQ(names(target, kKey), (QStringList{"a", "b'c", "d"}));
}

// Source faults the database layer finds carry systemError 0, and the target keeps its old bytes.
// Nothing else, not even a temporary, is left in the folder.
TEST_F(DatabaseCopy, AFailedCopyLeavesTheTargetAsItWasAndNothingBehind)
{
    const QString target = dir.filePath(QStringLiteral("copy.BF"));
    writeBytes(target, "yesterday's backup");
    const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
    QByteArray data = bytes(source);
    // The overwrite of 200 bytes at offset 1100 must fall inside the file.
    ASSERT_GE(data.size(), 2048);
    data.replace(1100, 200, QByteArray(200, 'x'));
    writeBytes(damaged, data);
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    writeBytes(plain, QByteArray(4096, 'p'));

    for (const QString& bad : {damaged, plain}) {
        EXPECT_EQ(systemErrorOf([&] { database::copyDatabase(bad, kKey, target); }), 0) << bad.toStdString();
        EXPECT_EQ(bytes(target), QByteArray("yesterday's backup"));
    }
    EXPECT_EQ(systemErrorOf([&] { database::copyDatabase(source, "WRONGK", target); }), 0);
    EXPECT_EQ(bytes(target), QByteArray("yesterday's backup"));
    EXPECT_EQ(othersIn(dir.path()), (QStringList{"copy.BF", "damaged.db", "plain.txt"}));
}

// ENOTDIR arises when a regular file is used as a folder in the path. removeFile of a missing file
// still reports true.
TEST_F(DatabaseCopy, FileSystemFailuresCarryTheirErrno)
{
    EXPECT_EQ(systemErrorOf([&] { database::copyDatabase(dir.filePath("missing.db"), kKey, dir.filePath("x.BF")); }), ENOENT);
    const QString file = dir.filePath(QStringLiteral("afile"));
    writeBytes(file, "x");
    EXPECT_EQ(systemErrorOf([&] { database::copyDatabase(source, kKey, file + QStringLiteral("/x.BF")); }), ENOTDIR);
    EXPECT_EQ(systemErrorOf([&] { database::renameFile(dir.filePath("missing"), dir.filePath("other")); }), ENOENT);
    EXPECT_EQ(systemErrorOf([&] { database::copyToTemporary(dir.filePath("missing.db"), kKey, dir.path()); }), ENOENT);
    EXPECT_EQ(systemErrorOf([&] { database::copyToTemporary(source, kKey, file); }), ENOTDIR);
    EXPECT_EQ(systemErrorOf([&] { database::linkFile(source, file); }), EEXIST);
    EXPECT_TRUE(database::removeFile(dir.filePath("missing")));
}

// Every failure is told in Chinese with the paths quoted; only the system's or SQLite's own text
// follows the reason. Anything at the source that is no file says what it is.
TEST_F(DatabaseCopy, EachFailureIsToldInChineseWithTheSystemsOrSqlitesTextAfterIt)
{
    const QString target = dir.filePath(QStringLiteral("copy.BF"));
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    const QString folder = dir.filePath(QStringLiteral("folder.BF"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = dir.filePath(QStringLiteral("fifo.BF"));
    // A named pipe, a link to a device and a folder are each refused by what they are, not by
    // failing to read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = dir.filePath(QStringLiteral("device.BF"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    writeBytes(plain, QByteArray(4096, 'p'));
    const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
    writeBytes(damaged, bytes(source).replace(1100, 200, QByteArray(200, 'x')));
    const QString held = dir.filePath(QStringLiteral("held"));
    writeBytes(held, "x");
    // Held for the whole test, so constructing a second FileLock on the same file fails with
    // EWOULDBLOCK.
    const database::FileLock holding(held);
    database::Connection locker;
    const QString locked = dir.filePath(QStringLiteral("locked.db"));
    // locked.db is a copy whose connection keeps an open BEGIN EXCLUSIVE transaction, so copying
    // it and taking an ExclusiveLock on it both give EBUSY.
    database::copyDatabase(source, kKey, locked);
    locker.open(locked, kKey);
    locker.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    QProcess opener; // another program with the source open as its standard input
    opener.setStandardInputFile(source);
    // sleep keeps the source open for the whole test; it is killed after the cases.
    opener.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(opener.waitForStarted());

    // The system's own text for an errno is what the messages append, so expectations follow the
    // current locale.
    const auto system = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    struct Case
    {
        const char* name;
        std::function<void()> run;
        int systemError;
        QString text; // exactly, or a pattern when it names the copy's random name
        bool pattern = false;
    };
    // In the damaged case, the path matched is the temporary copy's (".copy-" plus six
    // characters), not the source. DotMatchesEverythingOption lets ".+" cover the further lines of
    // SQLite's report.
    const std::vector<Case> cases = {
        {"a missing source", [&] { database::copyDatabase(missing, kKey, target); }, ENOENT,
         QStringLiteral("无法读取“%1”：%2").arg(missing, system(ENOENT))},
        {"a folder", [&] { database::copyDatabase(folder, kKey, target); }, EISDIR,
         QStringLiteral("“%1”是一个文件夹，不是文件").arg(folder)},
        {"a FIFO", [&] { database::copyDatabase(fifo, kKey, target); }, EINVAL,
         QStringLiteral("“%1”是一个命名管道（FIFO），不是文件").arg(fifo)},
        {"a link to a device", [&] { database::copyDatabase(device, kKey, target); }, EINVAL,
         QStringLiteral("“%1”是一个设备，不是文件").arg(device)},
        {"a file for a folder", [&] { database::copyToTemporary(source, kKey, plain); }, ENOTDIR,
         QStringLiteral("无法在“%1”中创建文件：%2").arg(plain, system(ENOTDIR))},
        {"no database", [&] { database::copyDatabase(plain, kKey, target); }, 0,
         QStringLiteral("“%1”不是此密钥能打开的数据库：file is encrypted or is not a database").arg(plain)},
        {"another key", [&] { database::copyDatabase(source, "WRONGK", target); }, 0,
         QStringLiteral("“%1”不是此密钥能打开的数据库：file is encrypted or is not a database").arg(source)},
        {"a damaged page", [&] { database::copyDatabase(damaged, kKey, target); }, 0,
         QStringLiteral("“%1\\w{6}”已损坏：\\*\\*\\* in database main \\*\\*\\*\n.+")
             .arg(QRegularExpression::escape(dir.filePath(QStringLiteral(".copy-")))),
         true},
        {"a locked source", [&] { database::copyDatabase(locked, kKey, target); }, EBUSY,
         QStringLiteral("“%1”正被另一个程序使用：database is locked").arg(locked)},
        {"a missing file renamed", [&] { database::renameFile(missing, target); }, ENOENT,
         QStringLiteral("无法将“%1”改名为“%2”：%3").arg(missing, target, system(ENOENT))},
        {"a second name taken", [&] { database::linkFile(source, plain); }, EEXIST,
         QStringLiteral("无法为“%1”建立第二个名称“%2”：%3").arg(source, plain, system(EEXIST))},
        {"a held lock", [&] { database::FileLock again(held); }, EWOULDBLOCK,
         QStringLiteral("无法锁定“%1”：%2").arg(held, system(EWOULDBLOCK))},
        {"a lock of a FIFO", [&] { database::FileLock fifoLock(fifo); }, EINVAL,
         QStringLiteral("无法锁定“%1”：它是一个命名管道（FIFO），不是文件").arg(fifo)},
        {"a lock of a link", [&] { database::FileLock linkLock(device); }, ELOOP,
         QStringLiteral("无法锁定“%1”：它是一个链接，不是文件").arg(device)},
        {"a database another connection holds", [&] { database::ExclusiveLock lock(locked, kKey); }, EBUSY,
         QStringLiteral("“%1”正被另一个程序使用：database is locked").arg(locked)},
        {"a database another program has open", [&] { database::ExclusiveLock lock(source, kKey); }, EBUSY,
         QStringLiteral("“%1”正被另一个程序使用：sleep（进程号 %2）打开着它").arg(source).arg(opener.processId())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no CopyError was thrown";
        } catch (const CopyError& error) {
            if (c.pattern)
                EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(c.text),
                                               QRegularExpression::DotMatchesEverythingOption)
                                .match(error.text())
                                .hasMatch())
                    << error.text().toStdString();
            else
                EXPECT_EQ(error.text().toStdString(), c.text.toStdString());
            EXPECT_EQ(error.systemError(), c.systemError);
        }
    }
    opener.kill();
    opener.waitForFinished();
    // No failing case may have created the target.
    EXPECT_FALSE(QFileInfo::exists(target));
}

// A source that another connection keeps locked is in use, not damaged: the copy is refused with
// EBUSY, and once the lock is gone it goes ahead.
TEST_F(DatabaseCopy, ASourceAnotherConnectionHoldsLockedIsInUseNotDamaged)
{
    const QString target = dir.filePath(QStringLiteral("copy.BF"));
    database::Connection holder;
    holder.open(source, kKey);
    holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    // The held lock is reported as EBUSY, and nothing at all, not even a temporary, is left in the
    // folder.
    EXPECT_EQ(systemErrorOf([&] { database::copyDatabase(source, kKey, target); }), EBUSY);
    EXPECT_EQ(othersIn(dir.path()), QStringList{});
    // Once the exclusive transaction ends, the same copy succeeds.
    holder.execute(QStringLiteral("COMMIT"));
    database::copyDatabase(source, kKey, target);
    EXPECT_EQ(names(target, kKey), (QStringList{"a", "b'c"}));
}

// The lock looks at the open descriptors of other processes. One open on a stalled network or FUSE
// mount elsewhere must not hold it up: the look may send such a mount no request, which a stalled
// mount would never answer. The mount here answers each request and reports it with the thread
// that sent it, so the test ends either way and tells this process's requests from those of other
// programs on the machine that look at every descriptor.
TEST_F(DatabaseCopy, TheExclusiveLocksLookForOtherProcessesSendsOtherMountsNoRequest)
{
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    QProcess mount;
    mount.setProcessChannelMode(QProcess::MergedChannels);
    // The helper program beside the test binary serves a mount at mountPoint. Its first line
    // either starts with "unavailable", which skips the test, or must contain "holding".
    mount.start(QCoreApplication::applicationDirPath() + QStringLiteral("/stalled_mount"), {mountPoint.path()});
    QString said;
    // Reads until a whole line has arrived, waiting up to 60 seconds for each chunk.
    while (!said.contains(u'\n') && mount.waitForReadyRead(60000))
        said += QString::fromLocal8Bit(mount.readAll());
    if (said.startsWith(QStringLiteral("unavailable")))
        GTEST_SKIP() << said.toStdString();
    ASSERT_TRUE(said.contains(QStringLiteral("holding"))) << said.toStdString();

    {
        // The lock is taken and released at once; only the requests it may cause matter.
        const database::ExclusiveLock lock(source, kKey);
    }
    // With its input closed, the helper is expected to end with code 0 and print each request it
    // served as "request N from TID".
    mount.closeWriteChannel();
    ASSERT_TRUE(mount.waitForFinished(60000));
    said += QString::fromLocal8Bit(mount.readAll());
    EXPECT_EQ(mount.exitCode(), 0);
    static const QRegularExpression request(QStringLiteral("request \\d+ from (\\d+)"));
    for (QRegularExpressionMatchIterator found = request.globalMatch(said); found.hasNext();) {
        const QString thread = found.next().captured(1);
        // A TID found under /proc/self/task is a thread of this process, so the lock's look sent
        // the mount a request.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/self/task/") + thread)) << said.toStdString();
    }
}

TEST_F(DatabaseCopy, ATemporaryCopyIsLockedWhileItLivesAndGoesWithItsJournalUnlessRenamedIntoPlace)
{
    QString path;
    {
        database::TemporaryCopy copy = database::copyToTemporary(source, kKey, dir.path());
        path = copy.path();
        EXPECT_EQ(names(path, kKey), (QStringList{"a", "b'c"}));
        // While the TemporaryCopy lives it holds a lock on its file, so ifUnheld gets none.
        EXPECT_FALSE(database::FileLock::ifUnheld(path).isHeld());
        // A journal beside the copy must be removed along with the copy when copy goes out of
        // scope.
        writeBytes(path + QStringLiteral("-journal"), "journal");
    }
    EXPECT_EQ(othersIn(dir.path()), QStringList{});

    database::TemporaryCopy copy = database::copyToTemporary(source, kKey, dir.path());
    const QString target = dir.filePath(QStringLiteral("target.db"));
    // Once renamed into place, the file is no longer locked and nothing temporary is left.
    copy.renameOver(target);
    EXPECT_EQ(names(target, kKey), (QStringList{"a", "b'c"}));
    EXPECT_TRUE(database::FileLock::ifUnheld(target).isHeld());
    EXPECT_EQ(othersIn(dir.path()), QStringList{"target.db"});
}

// Copies cut short leave their files; the next copy into that folder removes those no process holds,
// and never a database's own journal.
TEST_F(DatabaseCopy, ANewCopyRemovesTheLeftoversOfCopiesCutShortInItsFolder)
{
    struct Entry
    {
        const char* name;
        bool kept;
    };
    // Only names of the form ".copy-" plus six characters, and their "-journal", count as copies.
    // ".copy-AAAAAA.BF" and ".copy-x" do not match, and "Invoice.mdb-journal" belongs to a
    // database.
    const std::vector<Entry> entries = {
        {".copy-AAAAAA", false},        {".copy-AAAAAA-journal", false}, // a copy whose process ended
        {".copy-BBBBBB", true},         {".copy-BBBBBB-journal", true},  // a copy in use
        {".copy-CCCCCC-journal", false},                                 // a journal whose copy is gone
        {"Invoice.mdb-journal", true},  {".copy-AAAAAA.BF", true},       {".copy-x", true},
    };
    for (const Entry& entry : entries)
        writeBytes(dir.filePath(QString::fromLatin1(entry.name)), "data");
    // This lock keeps ".copy-BBBBBB" and its journal alive through the next copy.
    const database::FileLock inUse(dir.filePath(QStringLiteral(".copy-BBBBBB")));
    // The listing includes held copies and lone journals, sorted by name; the choice of what to
    // remove comes later.
    EXPECT_EQ(database::temporaryCopyFiles(dir.path()),
              (QStringList{".copy-AAAAAA", ".copy-AAAAAA-journal", ".copy-BBBBBB", ".copy-BBBBBB-journal",
                           ".copy-CCCCCC-journal"}));

    database::copyDatabase(source, kKey, dir.filePath(QStringLiteral("copy.BF")));
    QStringList expected{"copy.BF"};
    for (const Entry& entry : entries)
        if (entry.kept)
            expected.append(QString::fromLatin1(entry.name));
    expected.sort();
    EXPECT_EQ(othersIn(dir.path()), expected);
}

// A folder named in GBK is reached by its own bytes: the copy, its temporary and the removal of
// leftovers all happen in it, none in the folder beside it whose name holds U+FFFD itself (the
// name QFile::encodeName gives for it).
TEST_F(DatabaseCopy, AFolderNamedInGbkIsReachedByItsOwnBytes)
{
    // Both folders are made through their raw bytes with POSIX calls, so QString decoding cannot
    // merge them.
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray gbk = base + '/' + testing_support::kGbkBackupFolder;
    const QByteArray lookAlike = base + "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
    for (const QByteArray& folder : {gbk, lookAlike}) {
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        // A folder named like a copy is neither listed nor removed.
        ASSERT_EQ(::mkdir((folder + "/.copy-BBBBBB").constData(), 0755), 0); // a folder is no copy
        const int fd = ::open((folder + "/.copy-AAAAAA").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // decodedPath gives a QString that the copy routines map back to the same bytes.
    const QString folder = files::decodedPath(gbk);
    EXPECT_EQ(database::temporaryCopyFiles(folder), QStringList{".copy-AAAAAA"});

    database::copyDatabase(source, kKey, folder + QStringLiteral("/copy.BF"));
    EXPECT_EQ(names(folder + QStringLiteral("/copy.BF"), kKey), (QStringList{"a", "b'c"}));
    // treeOf marks folders with a trailing "/"; the look-alike folder must keep its leftover
    // untouched.
    EXPECT_EQ(testing_support::treeOf(gbk), (QList<QByteArray>{".copy-BBBBBB/", "copy.BF"}));
    EXPECT_EQ(testing_support::treeOf(lookAlike), (QList<QByteArray>{".copy-AAAAAA", ".copy-BBBBBB/"}));
    std::filesystem::remove_all(gbk.toStdString());
    std::filesystem::remove_all(lookAlike.toStdString());
}

// A folder whose name holds U+FEFF, which the decoding of a made name has dropped: the name of a
// new temporary copy then reaches no file. The copy tries a bounded number of names, leaves none of
// its files behind and either succeeds (where the name comes back whole) or says why in Chinese.
// It runs in a child process that an alarm ends, so a copy trying for ever fails the test instead
// of hanging it.
TEST_F(DatabaseCopy, ANewCopyWhoseNameCannotBeReachedGivesUpAndLeavesNoFileBehind)
{
    const QString folder = dir.filePath(QStringLiteral("备份\uFEFF"));
    const QByteArray folderBytes = files::encodedPath(folder);
    ASSERT_EQ(::mkdir(folderBytes.constData(), 0755), 0);
    const QString target = folder + QStringLiteral("/copy.BF");
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    // In the child, exit code 0 means the copy succeeded, 1 that its error text was written whole,
    // and 2 a short write. The 30-second alarm kills a copy that never ends.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(30);
        ::close(told[0]);
        int code = 0;
        try {
            database::copyDatabase(source, kKey, target);
        } catch (const CopyError& error) {
            const QByteArray text = error.text().toUtf8();
            code = ::write(told[1], text.constData(), size_t(text.size())) == text.size() ? 1 : 2;
        }
        ::_exit(code);
    }
    ::close(told[1]);
    QByteArray text;
    char chunk[512];
    // Reads until end of file, which comes once the child exits, because the parent closed its own
    // write end.
    for (ssize_t got; (got = ::read(told[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, got);
    ::close(told[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A signal, such as the alarm's, means the copy kept trying.
    ASSERT_TRUE(WIFEXITED(status)) << "the copy did not end: signal " << WTERMSIG(status);
    // Either outcome is accepted, but nothing beyond the finished copy may remain in the folder.
    if (WEXITSTATUS(status) == 0) {
        EXPECT_EQ(names(target, kKey), (QStringList{"a", "b'c"}));
        EXPECT_EQ(files::entryNames(folderBytes), QList<QByteArray>{"copy.BF"});
    } else {
        // The limit is stated as 100 names, and a refusal leaves the folder empty.
        EXPECT_EQ(QString::fromUtf8(text), QStringLiteral("无法在“%1”中创建可用的临时文件（试过100个名称）").arg(folder));
        EXPECT_EQ(files::entryNames(folderBytes), QList<QByteArray>{});
    }
    std::filesystem::remove_all(folderBytes.toStdString());
}

// A FileLock held in this process still blocks another FileLock on the same file and ifUnheld.
// Leaving the block releases it; a missing file gives no lock from ifUnheld.
TEST_F(DatabaseCopy, AFileLockIsRefusedWhileAnotherHoldsIt)
{
    const QString path = dir.filePath(QStringLiteral("held"));
    writeBytes(path, "x");
    {
        const database::FileLock held(path);
        EXPECT_FALSE(database::FileLock::ifUnheld(path).isHeld());
        EXPECT_EQ(systemErrorOf([&] { database::FileLock again(path); }), EWOULDBLOCK);
    }
    EXPECT_TRUE(database::FileLock::ifUnheld(path).isHeld());
    EXPECT_FALSE(database::FileLock::ifUnheld(dir.filePath(QStringLiteral("missing"))).isHeld());
}

} // namespace
