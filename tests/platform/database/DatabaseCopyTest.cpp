#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/database/Recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    EXPECT_EQ(systemErrorOf([&] { database::copyFileToTemporary(dir.filePath("missing.db"), dir.path()); }), ENOENT);
    EXPECT_EQ(systemErrorOf([&] { database::copyFileToTemporary(source, file); }), ENOTDIR);
    EXPECT_TRUE(database::removeFile(dir.filePath("missing")));
}

TEST_F(DatabaseCopy, ByteCopyIsExactOwnerOnlyAndChecksLikeTheSource)
{
    const QString copy = database::copyFileToTemporary(source, dir.path());
    EXPECT_EQ(bytes(copy), bytes(source));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    database::Connection connection;
    connection.open(copy, kKey);
    EXPECT_NO_THROW(database::requireIntegrity(connection));
}

} // namespace
