// The program's start recovers what a restore or backup cut short left beside the database file.
#include "tests/support/FileBytes.h"
#include "tests/support/ShellFixture.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/database/Recordset.h"
#include "quillmark/common/DatabaseRecovery.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/admin/frmDataBaseBackup.h"
#include "quillmark/shell/Login.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

// A FIFO whose both ends this test holds open: code that opens it goes on instead of waiting for
// ever for the other end, and is caught by what it does with it.
class OpenFifo
{
public:
    // Created with owner-only permissions. Both ends are opened non-blocking so that neither open
    // waits for the other.
    explicit OpenFifo(const QString& path) : m_path(QFile::encodeName(path))
    {
        EXPECT_EQ(::mkfifo(m_path.constData(), 0600), 0);
        m_reader = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        m_writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        EXPECT_TRUE(m_reader >= 0 && m_writer >= 0);
    }
    // Closes both ends and unlinks the path, so each case's FIFO is gone before the next case
    // starts.
    ~OpenFifo()
    {
        ::close(m_reader);
        ::close(m_writer);
        ::unlink(m_path.constData());
    }
    OpenFifo(const OpenFifo&) = delete;
    OpenFifo& operator=(const OpenFifo&) = delete;

    // lstat does not follow links, so this is true only if the FIFO itself still sits at its path.
    bool isStillThere() const
    {
        struct stat file {};
        return ::lstat(m_path.constData(), &file) == 0 && S_ISFIFO(file.st_mode);
    }

private:
    QByteArray m_path;
    int m_reader = -1;
    int m_writer = -1;
};

class StartRecovery : public shell_testing::ShellFixture
{
protected:
    // The database file in the test folder.
    QString live() const { return QDir(folderPath()).filePath(quillmark::kDatabaseFileName); }
    // The name a restore gives the old database while it swaps files.
    QString aside() const { return quillmark::beforeRestorePath(live()); }
    // Hidden is needed for the dot-prefixed .copy- files; sorting by name lets lists be compared.
    QStringList files() const { return QDir(folderPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Reads the FPDM codes in insertion order through a separate connection opened with the stored
    // password.
    QStringList codes() const
    {
        database::Connection connection;
        connection.open(live(), quillmark::readDbPassword(folderPath()).toUtf8());
        database::Recordset rows;
        rows.open(connection, QStringLiteral("SELECT FPDM FROM FPDM ORDER BY ID"));
        QStringList texts;
        for (; !rows.eof(); rows.moveNext())
            texts.append(rows.text(QStringLiteral("FPDM")));
        return texts;
    }

    // Opens the login window, whose load step is the program's start, and returns the operators
    // it lists; the window and the connection are closed again.
    QStringList startProgram()
    {
        // Building the login window runs the start-up recovery before the operator list is filled.
        auto* login = quillmark::openWindow<quillmark::Login>();
        QStringList names;
        const auto* users = login->findChild<QComboBox*>(QStringLiteral("CmbUser"));
        for (int row = 0; row < users->count(); ++row)
            names.append(users->itemText(row));
        shell_testing::destroyOpenWindows();
        // Closes the shared connection so the next case can rewrite the database file.
        quillmark::SharedConnection->close();
        return names;
    }
};

TEST_F(StartRecovery, PutsBackOrDropsTheOldDatabaseARestoreKeptAside)
{
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('old')"));
    const QByteArray old = readFileBytes(live());
    const QStringList filesBefore = files();
    // Only the renamed file is left, and the start has to put it back, so 'old' is read.
    const auto rename = [&] { ASSERT_TRUE(QFile::rename(live(), aside())); };
    const auto link = [&] { database::linkFile(live(), aside()); };
    // The aside file holds the old bytes while the live file has 'new', so the start keeps the
    // live file and drops the aside one.
    const auto renamedIn = [&] {
        writeFileBytes(aside(), old);
        execute(QStringLiteral("UPDATE FPDM SET FPDM = 'new'"));
    };
    struct Case
    {
        const char* cut;
        std::function<void()> leave;
        QStringList codes;
    };
    const std::vector<Case> cases = {
        {"an earlier build moved the live file aside and was killed", rename, {"old"}},
        {"the old file has its second name, the new one is not in yet", link, {"old"}},
        {"the new file is in, the old one not yet removed", renamedIn, {"new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        writeFileBytes(live(), old);
        c.leave();
        // A copy left without a lock holder; files() must equal filesBefore, so the start removes
        // it.
        writeFileBytes(QDir(folderPath()).filePath(QStringLiteral(".copy-Ab3xYz")), "a copy cut short");
        messages.clear();
        // Listing only 系统管理员 shows the database opened and was read after recovery.
        EXPECT_EQ(startProgram(), QStringList{QStringLiteral("系统管理员")});
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_EQ(files(), filesBefore);
        EXPECT_EQ(codes(), c.codes);
    }
}

TEST_F(StartRecovery, KeepsWhatAnotherProcessHoldsAndTheDatabasesOwnJournal)
{
    const QStringList kept = {QStringLiteral("Invoice.mdb.before-restore"), QStringLiteral(".copy-InUse1"),
                              QStringLiteral("Invoice.mdb-journal")};
    // The two Ended1 files have no lock on them and are expected to be removed.
    for (const QString& name : kept + QStringList{QStringLiteral(".copy-Ended1"), QStringLiteral(".copy-Ended1-journal")})
        writeFileBytes(QDir(folderPath()).filePath(name), "data");
    // These locks, held for the rest of the test, mark the aside file and one copy as in use.
    const database::FileLock restoring(aside());
    const database::FileLock copying(QDir(folderPath()).filePath(QStringLiteral(".copy-InUse1")));

    quillmark::recoverDatabaseFolder(live());
    // Invoice.key and Invoice.mdb come from the fixture's folder.
    QStringList expected = kept + QStringList{QStringLiteral("Invoice.key"), QStringLiteral("Invoice.mdb")};
    expected.sort();
    QStringList left = files();
    left.sort();
    EXPECT_EQ(left, expected);
}

// A FIFO named like a leftover (in the program folder or a backup folder, which may be a shared
// stick) is never opened or waited on, and left where it is.
TEST_F(StartRecovery, AFifoNamedLikeALeftoverIsLeftAloneByTheStartAndTheBackup)
{
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('live')"));
    const QString backups = QDir(folderPath()).filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const QString backup = QDir(backups).filePath(QStringLiteral("InvoiceBackup20260305.BF"));
    // backUpDatabase reads these globals for the folder and password.
    quillmark::AppPath = folderPath() + u'/';
    quillmark::DbPassword = quillmark::readDbPassword(folderPath());
    struct Case
    {
        const char* name;
        QString fifo;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"the old file kept by a restore", aside(), [&] { EXPECT_EQ(startProgram(), QStringList{QStringLiteral("系统管理员")}); }},
        {"a copy in the program folder", QDir(folderPath()).filePath(QStringLiteral(".copy-Fifo01")),
         [&] { EXPECT_EQ(startProgram(), QStringList{QStringLiteral("系统管理员")}); }},
        {"a copy in the backup folder", QDir(backups).filePath(QStringLiteral(".copy-Fifo02")),
         [&] { EXPECT_EQ(quillmark::backUpDatabase(backup).notConfirmed, QString()); }},
        {"a copy's journal in the backup folder", QDir(backups).filePath(QStringLiteral(".copy-Fifo03-journal")),
         [&] { EXPECT_EQ(quillmark::backUpDatabase(backup).notConfirmed, QString()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The FIFO exists only for its own case.
        const OpenFifo fifo(c.fifo);
        c.run();
        EXPECT_TRUE(fifo.isStillThere());
        // The database still holds the inserted row after each case.
        EXPECT_EQ(codes(), QStringList{QStringLiteral("live")});
    }
    // The backup written by the last cases holds the live data.
    database::Connection copy;
    copy.open(backup, quillmark::readDbPassword(folderPath()).toUtf8());
    database::Recordset rows;
    rows.open(copy, QStringLiteral("SELECT FPDM FROM FPDM"));
    EXPECT_EQ(rows.text(QStringLiteral("FPDM")), QStringLiteral("live"));
}

} // namespace
