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
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using database::CopyError;

const QByteArray kKey = "ABCDEF";

class DatabaseCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("source.db"));
        QFile empty(source);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        database::Connection connection;
        connection.open(source, kKey);
        connection.executeScript(QStringLiteral("CREATE TABLE Items (ID INTEGER PRIMARY KEY, Name TEXT);"
                                                "INSERT INTO Items (Name) VALUES ('a'), ('b''c');"));
    }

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
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("source.db"));
        files.sort();
        return files;
    }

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
        ADD_FAILURE() << "no CopyError was thrown";
        return -1;
    }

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
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    database::Connection other;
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

TEST_F(DatabaseCopy, AFailedCopyLeavesTheTargetAsItWasAndNothingBehind)
{
    const QString target = dir.filePath(QStringLiteral("copy.BF"));
    writeBytes(target, "yesterday's backup");
    const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
    QByteArray data = bytes(source);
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

// A source that another connection keeps locked is in use, not damaged: the copy is refused with
// EBUSY, and once the lock is gone it goes ahead.
TEST_F(DatabaseCopy, ASourceAnotherConnectionHoldsLockedIsInUseNotDamaged)
{
    const QString target = dir.filePath(QStringLiteral("copy.BF"));
    database::Connection holder;
    holder.open(source, kKey);
    holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    EXPECT_EQ(systemErrorOf([&] { database::copyDatabase(source, kKey, target); }), EBUSY);
    EXPECT_EQ(othersIn(dir.path()), QStringList{});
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
    mount.start(QCoreApplication::applicationDirPath() + QStringLiteral("/stalled_mount"), {mountPoint.path()});
    QString said;
    while (!said.contains(u'\n') && mount.waitForReadyRead(60000))
        said += QString::fromLocal8Bit(mount.readAll());
    if (said.startsWith(QStringLiteral("unavailable")))
        GTEST_SKIP() << said.toStdString();
    ASSERT_TRUE(said.contains(QStringLiteral("holding"))) << said.toStdString();

    {
        const database::ExclusiveLock lock(source, kKey);
    }
    mount.closeWriteChannel();
    ASSERT_TRUE(mount.waitForFinished(60000));
    said += QString::fromLocal8Bit(mount.readAll());
    EXPECT_EQ(mount.exitCode(), 0);
    static const QRegularExpression request(QStringLiteral("request \\d+ from (\\d+)"));
    for (QRegularExpressionMatchIterator found = request.globalMatch(said); found.hasNext();) {
        const QString thread = found.next().captured(1);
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
        EXPECT_FALSE(database::FileLock::ifUnheld(path).isHeld());
        writeBytes(path + QStringLiteral("-journal"), "journal");
    }
    EXPECT_EQ(othersIn(dir.path()), QStringList{});

    database::TemporaryCopy copy = database::copyToTemporary(source, kKey, dir.path());
    const QString target = dir.filePath(QStringLiteral("target.db"));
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
    const std::vector<Entry> entries = {
        {".copy-AAAAAA", false},        {".copy-AAAAAA-journal", false}, // a copy whose process ended
        {".copy-BBBBBB", true},         {".copy-BBBBBB-journal", true},  // a copy in use
        {".copy-CCCCCC-journal", false},                                 // a journal whose copy is gone
        {"Invoice.mdb-journal", true},  {".copy-AAAAAA.BF", true},       {".copy-x", true},
    };
    for (const Entry& entry : entries)
        writeBytes(dir.filePath(QString::fromLatin1(entry.name)), "data");
    const database::FileLock inUse(dir.filePath(QStringLiteral(".copy-BBBBBB")));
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
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray gbk = base + '/' + testing_support::kGbkBackupFolder;
    const QByteArray lookAlike = base + "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
    for (const QByteArray& folder : {gbk, lookAlike}) {
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        ASSERT_EQ(::mkdir((folder + "/.copy-BBBBBB").constData(), 0755), 0); // a folder is no copy
        const int fd = ::open((folder + "/.copy-AAAAAA").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QString folder = files::decodedPath(gbk);
    EXPECT_EQ(database::temporaryCopyFiles(folder), QStringList{".copy-AAAAAA"});

    database::copyDatabase(source, kKey, folder + QStringLiteral("/copy.BF"));
    EXPECT_EQ(names(folder + QStringLiteral("/copy.BF"), kKey), (QStringList{"a", "b'c"}));
    EXPECT_EQ(testing_support::treeOf(gbk), (QList<QByteArray>{".copy-BBBBBB/", "copy.BF"}));
    EXPECT_EQ(testing_support::treeOf(lookAlike), (QList<QByteArray>{".copy-AAAAAA", ".copy-BBBBBB/"}));
    std::filesystem::remove_all(gbk.toStdString());
    std::filesystem::remove_all(lookAlike.toStdString());
}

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
