/*
 * Drives the backup, restore and cleanup windows through their named buttons, text boxes and date
 * pickers, and checks the messages, captions, files and rows each click leaves. The Maintenance
 * fixture fixes the clock and points user settings into a temporary folder, so dated backup names
 * and the saved backup path can be predicted and kept apart from the real ones. Its helpers make
 * backups the way the backup window does, or edit such copies with SQL, and push paths into
 * scripted folder and file dialogs. Cleanup adds Invoice rows whose issue times lie around the
 * fixed day's midnight. PressAgainWhileAsked stands in for the message service to press the delete
 * button again while a question is open.
 */
#include "tests/quillmark/admin/AdminTestSupport.h"

#include "platform/database/DatabaseCopy.h"
#include "platform/files/FileNames.h"
#include "platform/services/Clock.h"
#include "quillmark/admin/frmDataBaseBackup.h"
#include "quillmark/admin/frmDataDelete.h"
#include "quillmark/admin/frmDataRenew.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/ShippedSchema.h"
#include "tests/support/ChosenFolders.h"
#include "tools/setup/DatabaseSetup.h"

#include <QDateEdit>
#include <QDir>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using admin_testing::box;
using admin_testing::child;
using admin_testing::click;
using services::MessageAnswer;
using services::MessageIcon;

// The fixed moment's day is the one every same-day backup name below is built from, and it is the
// default of the cleanup window's single-day picker; the Cleanup rows sit on both sides of its
// midnight.
const QDateTime kFixedNow(QDate(2026, 3, 5), QTime(10, 30));

// Every test's temporary backups, edited copies and settings file go into elsewhere, which is
// removed with the fixture.
class Maintenance : public admin_testing::AdminFixture
{
protected:
    // The base fixture runs first; only then are settings and the clock redirected.
    void SetUp() override
    {
        AdminFixture::SetUp();
        // The settings path is built inside elsewhere, so a temporary folder that failed to be
        // made must stop the test here.
        ASSERT_TRUE(elsewhere.isValid());
        // User-scope settings, such as the DataBackup/BackupPath value a successful backup stores,
        // are written under elsewhere rather than into the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, elsewhere.filePath(QStringLiteral("settings")));
        services::Clock::fix(kFixedNow);
    }
    // Undoes SetUp in reverse order: the clock is given a null QDateTime first, then the base
    // fixture tears down.
    void TearDown() override
    {
        services::Clock::fix(QDateTime());
        AdminFixture::TearDown();
    }

    // Opens a window through the program's own registry, shows it and waits for it to become
    // active, so that focus checks such as hasFocus hold. A non-fatal EXPECT is used because
    // GoogleTest's fatal ASSERT macros may only appear in functions that return void.
    template <class W>
    W* open()
    {
        W* window = quillmark::openWindow<W>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }

    // Returns the file's contents as hex text, or an empty string when the file cannot be opened;
    // a missing file therefore never equals the hex of any non-empty content.
    static QString readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex()) : QString();
    }
    // A failing ASSERT here only returns from this helper, so the calling test goes on and the
    // failure is still recorded.
    static void writeBytes(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // Writes a file by its path of bytes.
    static void writeRawBytes(const QByteArray& path, const QByteArray& data)
    {
        // POSIX open takes the path's raw bytes, so names that are not valid in the locale's
        // encoding reach the file system unchanged. O_TRUNC replaces an earlier file of the same
        // name, and the failure message prints the path in hex because its bytes may not be
        // printable.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path.toHex().toStdString();
        EXPECT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
        ::close(fd);
    }
    static unsigned modeOf(const QString& path)
    {
        struct stat info {};
        // Only the permission bits are kept, e.g. 0100600 becomes 0600. A failed stat gives 0, so
        // a missing file can never pass a check for 0600.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
    // Checks that the shared connection exists before asking whether it is open; after a failed
    // reopen it may exist but be closed.
    bool connectionOpen() const { return quillmark::SharedConnection && quillmark::SharedConnection->isOpen(); }
    // Hidden files are listed too, so names starting with a dot, such as .copy-… leftovers, show
    // up. Sorting by name lets two listings be compared directly.
    QStringList programFiles() const { return QDir(folderPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // A backup of the live database made the way the backup window makes it.
    QString backupCopy(const QString& name)
    {
        const QString path = elsewhere.filePath(name);
        // The shared connection is closed while the copy is made and then reopened on the live
        // database, so the test carries on against the live data.
        quillmark::SharedConnection->close();
        database::copyDatabase(databasePath(), quillmark::DbPassword.toUtf8(), path);
        quillmark::OpenDbConnection(databasePath());
        return path;
    }
    // A backup of the live database changed by statements.
    QString editedCopy(const QString& name, const QStringList& statements)
    {
        const QString path = backupCopy(name);
        database::Connection connection;
        // The copy is opened with the live key, so the statements run against a backup that
        // otherwise matches this installation exactly.
        connection.open(path, quillmark::DbPassword.toUtf8());
        for (const QString& sql : statements)
            connection.execute(sql);
        return path;
    }
    // Restores backup through the restore window and returns the message it showed.
    QString restoreThroughWindow(const QString& backup)
    {
        // Types the path instead of browsing and returns only the last message, which the callers
        // compare with the success text.
        auto* window = open<quillmark::frmDataRenew>();
        box(window, "TxtDir")->setText(backup);
        click(window, "CmdRenew");
        return messages.lastText();
    }
    // The 'live' marker is added after backups are made. A restored backup therefore shows no
    // codes, while a refused restore leaves exactly {"live"}.
    void markLive() { execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('live')")); }
    QStringList codes() const { return column(QStringLiteral("SELECT FPDM FROM FPDM")); }

    // A backup of the live data into folder, which the browse button's dialog gives as shown; the
    // box then names the day's backup in it.
    void backUpThroughBrowse(testing_support::ScriptedDialogs& dialogs, quillmark::frmDataBaseBackup* window,
                             const QString& shown, const QByteArray& folder)
    {
        // The scripted dialog answers the next folder request with the shown string. The box must
        // then hold the path decoded from the folder's raw bytes, which shows that the window maps
        // the shown name back to the folder that is really on disk.
        dialogs.directories.push_back(shown);
        click(window, "CmdBrowser");
        EXPECT_EQ(box(window, "TxtDir")->text(), files::decodedPath(folder));
        markLive();
        click(window, "CmdBackup");
        EXPECT_EQ(messages.lastText(), QStringLiteral("数据备份成功"));
        // After a success the box holds the full name of the backup file, not the folder, so a
        // second backup must set the folder again.
        EXPECT_EQ(box(window, "TxtDir")->text(), files::decodedPath(folder + "/InvoiceBackup20260305.BF"));
    }
    // Restores backup, which the browse button's dialog gives as QFile shows it: the live data again.
    void restoreThroughBrowse(testing_support::ScriptedDialogs& dialogs, const QByteArray& backup)
    {
        // The file dialog's answer is the backup's bytes as QFile decodes them, just as a real
        // dialog would return a name.
        dialogs.openFiles.push_back(QFile::decodeName(backup));
        auto* window = open<quillmark::frmDataRenew>();
        click(window, "CmdBrowser");
        EXPECT_EQ(box(window, "TxtDir")->text(), files::decodedPath(backup));
        click(window, "CmdRenew");
        EXPECT_EQ(messages.lastText(), QStringLiteral("数据恢复成功"));
        // The backup was taken after backUpThroughBrowse's markLive, and rows added after that are
        // gone, so only 'live' remains.
        EXPECT_EQ(codes(), QStringList{QStringLiteral("live")});
    }

    QTemporaryDir elsewhere;
};

TEST_F(Maintenance, BackupIsNamedByTheClockOwnerOnlyAndReplacesTheSameDaysFile)
{
    // The first click has an empty box and must only prompt for a path; nothing is copied.
    auto* window = open<quillmark::frmDataBaseBackup>();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("数据备份"));
    click(window, "CmdBackup");
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先指定欲备份的路径和文件名！"));

    // The backups folder does not exist yet; the successful backup below shows that the window
    // creates it.
    const QString folder = elsewhere.filePath(QStringLiteral("backups"));
    box(window, "TxtDir")->setText(folder);
    markLive();
    click(window, "CmdBackup");
    const QString target = folder + QStringLiteral("/InvoiceBackup20260305.BF");
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据备份成功"));
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("成功"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("备份完成！"));
    EXPECT_EQ(box(window, "TxtDir")->text(), target);
    // After success the backup button is disabled and focus moves to the quit button, so a second
    // press cannot repeat the run by accident.
    EXPECT_FALSE(child<QWidget>(window, "CmdBackup")->isEnabled());
    EXPECT_TRUE(child<QWidget>(window, "CmdQuit")->hasFocus());
    EXPECT_EQ(modeOf(target), 0600u);
    // The folder holds the one dated file and nothing else, so no temporary copy is left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"InvoiceBackup20260305.BF"});
    EXPECT_TRUE(connectionOpen());
    EXPECT_EQ(QSettings(QStringLiteral("Quillmark"), QStringLiteral("Quillmark")).value(QStringLiteral("DataBackup/BackupPath")),
              target);

    // The same day again: the new copy replaces the first.
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('second')"));
    // Setting the folder again re-enables the button, as the next check shows; the box still held
    // the previous file's full name.
    box(window, "TxtDir")->setText(folder);
    EXPECT_TRUE(child<QWidget>(window, "CmdBackup")->isEnabled());
    click(window, "CmdBackup");
    database::Connection copy;
    copy.open(target, quillmark::DbPassword.toUtf8());
    database::Recordset rows;
    rows.open(copy, QStringLiteral("SELECT FPDM FROM FPDM"));
    // 'live' and 'second' make two rows, so the second copy replaced the first rather than being
    // skipped.
    EXPECT_EQ(rows.recordCount(), 2);
}

TEST_F(Maintenance, FailedBackupsAreReportedByTheirKindAndKeepTheSameDaysFile)
{
    auto* window = open<quillmark::frmDataBaseBackup>();
    const QString file = elsewhere.filePath(QStringLiteral("afile"));
    // A regular file used as a folder: asking for a subfolder of it cannot succeed.
    writeBytes(file, "x");
    // A 300-character name is longer than the usual 255-byte limit for a single name, which makes
    // folder creation fail with ENAMETOOLONG.
    const QString tooLong = elsewhere.filePath(QString(300, u'n'));
    struct Case { QString folder; QString message; };
    for (const Case& c : {Case{file + QStringLiteral("/sub"), QStringLiteral("指定的设备没有准备好,请检查后重试!")},
                          Case{tooLong, QStringLiteral("36\n无法创建文件夹“%1”：%2").arg(tooLong, qt_error_string(ENAMETOOLONG))}}) {
        box(window, "TxtDir")->setText(c.folder);
        click(window, "CmdBackup");
        // startsWith is used because the text may continue after the expected part; the full text
        // is streamed out on failure.
        EXPECT_TRUE(messages.lastText().startsWith(c.message)) << messages.lastText().toStdString();
        EXPECT_EQ(messages.messages().last().title, QStringLiteral("失败"));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("备份失败！"));
        EXPECT_TRUE(connectionOpen());
    }

    // A copy that fails (here the database cannot be unlocked) leaves the earlier file of the day,
    // and the reopen that fails as well is reported.
    const QString folder = elsewhere.path();
    const QString sameDay = folder + QStringLiteral("/InvoiceBackup20260305.BF");
    writeBytes(sameDay, "earlier backup");
    const QString key = quillmark::DbPassword;
    // A wrong key makes the copy fail. The key is put back right after the click, so later steps
    // and the fixture teardown use the real one.
    quillmark::DbPassword = QStringLiteral("WRONGK");
    messages.clear();
    box(window, "TxtDir")->setText(folder);
    click(window, "CmdBackup");
    quillmark::DbPassword = key;
    // Exactly two messages: the error titled 错误 for the copy, then one starting "0\n" for the
    // reopen that also failed.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(messages.messages()[1].text.startsWith(QStringLiteral("0\n")));
    EXPECT_EQ(readBytes(sameDay), QString::fromLatin1(QByteArray("earlier backup").toHex()));
    // Because the reopen failed, the shared connection stays closed when the test ends.
    EXPECT_FALSE(connectionOpen());
}

TEST_F(Maintenance, CancelledFolderDialogProposesTheHomeBackupFolder)
{
    // HOME is saved and pointed at elsewhere, so the proposed 资料备份 folder lies inside the
    // temporary folder; it is put back at the end.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", elsewhere.path().toUtf8());
    testing_support::ScriptedDialogs dialogs;
    auto* window = open<quillmark::frmDataBaseBackup>();
    // Nothing is queued for this first dialog yet, so it returns as cancelled and the window
    // proposes the folder under HOME.
    click(window, "CmdBrowser");
    dialogs.directories.push_back(elsewhere.path());
    EXPECT_EQ(box(window, "TxtDir")->text(), elsewhere.filePath(QStringLiteral("资料备份")));
    click(window, "CmdBrowser");
    EXPECT_EQ(box(window, "TxtDir")->text(), elsewhere.path());
    // Both browses showed the same caption, whether the dialog was cancelled or answered.
    EXPECT_EQ(dialogs.captions, (QStringList{QStringLiteral("请选择备份路径："), QStringLiteral("请选择备份路径：")}));
    qputenv("HOME", home);
}

TEST_F(Maintenance, RestorePutsASoundBackupInPlace)
{
    // The backup is made before markLive, so the restore must bring back a table without 'live'.
    const QString backup = backupCopy(QStringLiteral("InvoiceBackup20260301.BF"));
    markLive();
    testing_support::ScriptedDialogs dialogs;
    dialogs.openFiles.push_back(backup);
    auto* window = open<quillmark::frmDataRenew>();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("数据恢复"));
    click(window, "CmdRenew");
    // Restoring with an empty box only prompts; the check below still finds the backup's rows, not
    // something restored here.
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先指定欲恢复的文件的路径和文件名！"));
    click(window, "CmdBrowser");
    EXPECT_EQ(box(window, "TxtDir")->text(), backup);
    EXPECT_EQ(dialogs.captions, QStringList{QStringLiteral("请选择已备份文件的目录和文件名")});
    click(window, "CmdRenew");
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据恢复成功"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("恢复完成！"));
    EXPECT_FALSE(child<QWidget>(window, "CmdRenew")->isEnabled());
    EXPECT_TRUE(connectionOpen());
    // After the reopen the restored database shows 8 tables.
    EXPECT_EQ(quillmark::SharedConnection->tableNames().size(), 8);
    EXPECT_EQ(codes(), QStringList{});
    // The restored live database keeps permissions 0600, like a fresh backup.
    EXPECT_EQ(modeOf(databasePath()), 0600u);
    // No before-restore or .copy file is left in the program folder after a successful restore.
    EXPECT_FALSE(programFiles().join(' ').contains(QStringLiteral("before-restore")));
    EXPECT_FALSE(programFiles().join(' ').contains(QStringLiteral(".copy")));
}

TEST_F(Maintenance, RestoreRefusesEveryFileThatIsNoSoundBackupOfThisInstallation)
{
    const QString sound = backupCopy(QStringLiteral("sound.BF"));
    QFile soundFile(sound);
    ASSERT_TRUE(soundFile.open(QIODevice::ReadOnly));
    const QByteArray soundBytes = soundFile.readAll();

    const QString truncated = elsewhere.filePath(QStringLiteral("truncated.BF"));
    // The first half of a sound backup: a file that starts like the database but ends early.
    writeBytes(truncated, soundBytes.left(soundBytes.size() / 2));
    const QString damaged = elsewhere.filePath(QStringLiteral("damaged.BF"));
    // 64 zero bytes are written over the middle of a sound backup, so the file keeps its size but
    // loses part of a page.
    writeBytes(damaged, QByteArray(soundBytes).replace(soundBytes.size() / 2, 64, QByteArray(64, '\0')));

    const QString plain = elsewhere.filePath(QStringLiteral("plain.BF"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(plain).constData(), &db), SQLITE_OK);
    // An unencrypted database with the shipped schema: the right tables, but it cannot be opened
    // with this installation's key.
    ASSERT_EQ(sqlite3_exec(db, quillmark::shippedSchemaSql().toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    QTemporaryDir second;
    // A second installation in its own folder; its database file is a sound one, but for a
    // different key.
    ASSERT_TRUE(quillmark::setup::installDatabase(second.path(), QString(), nullptr));
    const QString otherKey = second.filePath(quillmark::kDatabaseFileName);

    const QString noTable = editedCopy(QStringLiteral("notable.BF"), {QStringLiteral("DROP TABLE GeneralSales1_1")});
    const QString noAdmin = editedCopy(QStringLiteral("noadmin.BF"), {QStringLiteral("DELETE FROM User")});
    const QString trigger = editedCopy(QStringLiteral("trigger.BF"),
                                       {QStringLiteral("CREATE TRIGGER Wipe AFTER UPDATE ON YJWJM BEGIN DELETE FROM Invoice; END")});
    const QString view = editedCopy(QStringLiteral("view.BF"), {QStringLiteral("CREATE VIEW Everything AS SELECT * FROM Invoice")});
    const QString changedIndex = editedCopy(QStringLiteral("index.BF"), {QStringLiteral("DROP INDEX InvoiceByFile"),
                                                                         QStringLiteral("CREATE INDEX InvoiceByFile ON Invoice (WJM, ID)")});
    // The live CREATE statement of DailyReport gets ", CHECK (0)" added before its last
    // parenthesis. The table then looks the same but refuses every row, and only a comparison of
    // its definition can tell it apart.
    QString refusingTable = column(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'DailyReport'")).value(0);
    refusingTable.insert(refusingTable.lastIndexOf(u')'), QStringLiteral(", CHECK (0)"));
    const QString checkZero = editedCopy(QStringLiteral("check.BF"), {QStringLiteral("DROP TABLE DailyReport"), refusingTable});
    // 9223372036854775807 is the largest 64-bit integer, so the next AUTOINCREMENT id for User
    // cannot be assigned and the table can take no more rows.
    const QString fullTable = editedCopy(QStringLiteral("full.BF"), {QStringLiteral("UPDATE sqlite_sequence SET seq = "
                                                                                    "9223372036854775807 WHERE name = 'User'")});
    const QString fifo = elsewhere.filePath(QStringLiteral("fifo.BF"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = elsewhere.filePath(QStringLiteral("device.BF"));
    // A symbolic link to /dev/null, so the name leads to a device rather than a regular file.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    const QString folder = elsewhere.filePath(QStringLiteral("folder.BF"));
    ASSERT_TRUE(QDir().mkdir(folder));

    markLive();
    // Each refusal must leave the program folder listing exactly as it is here: no temporary copy
    // and no before-restore file.
    const QStringList filesBefore = programFiles();
    const QString notFound = QStringLiteral("指定的备份文件未找到，恢复失败！");
    // The whole message: the errno, the refusal naming the file, the reason in Chinese; only
    // SQLite's own text follows a reason.
    const auto refused = [](const QString& path, const QString& reason) {
        return QStringLiteral("22\n“%1”不是本程序可以恢复的备份：%2").arg(path, reason);
    };
    // For files that cannot be opened as a database, the reason names the file again and ends with
    // SQLite's own error text.
    const auto noDatabase = [&](const QString& path, const QString& sqlite) {
        return refused(path, QStringLiteral("“%1”不是此密钥能打开的数据库：%2").arg(path, sqlite));
    };
    const QString encrypted = QStringLiteral("file is encrypted or is not a database");
    struct Case { QString path; QString message; };
    const std::vector<Case> cases = {
        {elsewhere.filePath(QStringLiteral("missing.BF")), notFound},
        {elsewhere.filePath(QStringLiteral("plain.BF/x.BF")), notFound},
        {truncated, noDatabase(truncated, QStringLiteral("database disk image is malformed"))},
        {damaged, noDatabase(damaged, QStringLiteral("malformed database schema (InvoiceExported) - no such table: main.Invoice"))},
        {plain, noDatabase(plain, encrypted)},
        {otherKey, noDatabase(otherKey, encrypted)},
        {noTable, refused(noTable, QStringLiteral("缺少表“GeneralSales1_1”"))},
        {noAdmin, refused(noAdmin, QStringLiteral("缺少操作员“系统管理员”"))},
        {trigger, refused(trigger, QStringLiteral("触发器“Wipe”不是程序自带的"))},
        {view, refused(view, QStringLiteral("视图“Everything”不是程序自带的"))},
        {changedIndex, refused(changedIndex, QStringLiteral("索引“InvoiceByFile”与程序的不同"))},
        {checkZero, refused(checkZero, QStringLiteral("表“DailyReport”与程序的不同"))},
        {fullTable, refused(fullTable, QStringLiteral("表“User”的自动编号已到最大值，不能再添加记录"))},
        {fifo, QStringLiteral("22\n“%1”是一个命名管道（FIFO），不是文件").arg(fifo)},
        {device, QStringLiteral("22\n“%1”是一个设备，不是文件").arg(device)},
        {folder, QStringLiteral("21\n“%1”是一个文件夹，不是文件").arg(folder)},
    };
    auto* window = open<quillmark::frmDataRenew>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages.clear();
        box(window, "TxtDir")->setText(c.path);
        click(window, "CmdRenew");
        // One message per case: a refusal must not be followed by a second report, such as a
        // failed reopen.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastText().toStdString(), c.message.toStdString());
        EXPECT_EQ(messages.messages().last().icon, MessageIcon::Critical);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("数据恢复失败！"));
        // Focus returns to the path box, so the operator can correct the path right away.
        EXPECT_TRUE(box(window, "TxtDir")->hasFocus());
        EXPECT_TRUE(connectionOpen());
        // Every case leaves the live data and the open connection as they were.
        EXPECT_EQ(codes(), QStringList{"live"});
        EXPECT_EQ(programFiles(), filesBefore);
    }
}

TEST_F(Maintenance, RestoreInstallsOnlyTheDatabasesOwnPages)
{
    const QString padded = backupCopy(QStringLiteral("padded.BF"));
    const qint64 size = QFileInfo(padded).size();
    // 2 << 30 is 2,147,483,648 bytes. truncate extends the file without writing data, so the disk
    // holds only a few real blocks.
    const qint64 appended = qint64(2) << 30; // 2 GiB of zeros, sparse
    ASSERT_EQ(::truncate(QFile::encodeName(padded).constData(), size + appended), 0);
    markLive();
    EXPECT_EQ(restoreThroughWindow(padded), QStringLiteral("数据恢复成功"));
    // The live file is exactly the size of the original backup, so none of the added zeros were
    // copied in.
    EXPECT_EQ(QFileInfo(databasePath()).size(), size);
    EXPECT_EQ(codes(), QStringList{});
}

TEST_F(Maintenance, RestoreAcceptsABackupOfAnEarlierBuildAndAddsTheIndexesItLacks)
{
    const QString indexes = QStringLiteral("SELECT name FROM sqlite_master WHERE name IN ('InvoiceByType', 'InvoiceByCode', "
                                           "'InvoiceByRun') ORDER BY name");
    // Drops the three indexes to stand for a backup from an earlier build that did not have them.
    const QString earlier = editedCopy(QStringLiteral("earlier.BF"), {QStringLiteral("DROP INDEX InvoiceByType"),
                                                                      QStringLiteral("DROP INDEX InvoiceByCode"),
                                                                      QStringLiteral("DROP INDEX InvoiceByRun")});
    markLive();
    EXPECT_EQ(restoreThroughWindow(earlier), QStringLiteral("数据恢复成功"));
    EXPECT_EQ(codes(), QStringList{});
    // The restore adds all three missing indexes; the query orders them by name.
    EXPECT_EQ(column(indexes), (QStringList{"InvoiceByCode", "InvoiceByRun", "InvoiceByType"}));
}

// Files a backup or restore cut short left beside its copy: the next run in that folder removes
// them, but never the live database's own journal.
TEST_F(Maintenance, BackupAndRestoreRemoveWhatRunsCutShortLeftInTheirFolders)
{
    // Two temporary copies and their journals, of the kind an interrupted run leaves beside its
    // copy.
    const QStringList leftovers = {QStringLiteral(".copy-Ab3xYz"), QStringLiteral(".copy-Ab3xYz-journal"),
                                   QStringLiteral(".copy-Qq0000-journal")};
    const auto leave = [&](const QString& folder, const QStringList& names) {
        for (const QString& name : names)
            writeBytes(QDir(folder).filePath(name), "a copy of the data");
    };
    const QString backups = elsewhere.filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    leave(backups, leftovers);
    auto* backup = open<quillmark::frmDataBaseBackup>();
    box(backup, "TxtDir")->setText(backups);
    click(backup, "CmdBackup");
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据备份成功"));
    // The backup run removed all three leftovers; only the new dated file remains.
    EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList{"InvoiceBackup20260305.BF"});

    const QStringList filesBefore = programFiles();
    // The program folder also gets a leftover before-restore file named after the live database.
    leave(folderPath(), leftovers + QStringList{QStringLiteral("Invoice.mdb.before-restore")});
    markLive();
    EXPECT_EQ(restoreThroughWindow(QDir(backups).filePath(QStringLiteral("InvoiceBackup20260305.BF"))),
              QStringLiteral("数据恢复成功"));
    // After the restore the program folder matches its listing from before the leftovers were
    // planted.
    EXPECT_EQ(programFiles(), filesBefore);
    EXPECT_EQ(codes(), QStringList{});
}

// A folder named in GBK ("备份", as an archive from Chinese Windows unpacks it) is the folder the
// browse buttons give: the backup and what a run cut short left there are found in it, nothing is
// made beside it, and the restore reads the backup from it. A folder the dialog gave that is gone
// by the time of the backup is not made anew.
TEST_F(Maintenance, BackupAndRestoreUseTheGbkFolderChosenThroughTheBrowseButtons)
{
    using testing_support::kGbkBackupFolder;
    // The helper creates the GBK-named folder and returns the name a dialog would show for it. in
    // is the same location as raw bytes, because the GBK name may not decode to the shown text.
    const QString shown = testing_support::plantAwkwardFolder(elsewhere.path(), kGbkBackupFolder);
    const QByteArray in = QFile::encodeName(elsewhere.path()) + "/in";
    const QByteArray folder = in + '/' + kGbkBackupFolder;
    const QByteArray backup = folder + "/InvoiceBackup20260305.BF";
    // The leftover is written by raw bytes because its folder's name may not survive a round trip
    // through QString.
    writeRawBytes(folder + "/.copy-Ab3xYz", "a copy of the data");
    testing_support::ScriptedDialogs dialogs;
    auto* backupWindow = open<quillmark::frmDataBaseBackup>();
    backUpThroughBrowse(dialogs, backupWindow, shown, folder);
    // The tree holds only the planted entries and the new backup: the leftover is gone and no
    // folder was made under the shown name.
    EXPECT_EQ(testing_support::treeOf(in), (QList<QByteArray>{"a/", kGbkBackupFolder + '/', backup.mid(in.size() + 1)}));

    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('after')"));
    // 'after' was added once the backup was made, so the restore must bring back 'live' alone.
    restoreThroughBrowse(dialogs, backup);

    dialogs.directories.push_back(shown);
    click(backupWindow, "CmdBrowser");
    // The backup and its folder are removed after the browse, so the folder named in the box no
    // longer exists when the backup runs.
    ASSERT_EQ(::unlink(backup.constData()), 0);
    ASSERT_EQ(::rmdir(folder.constData()), 0);
    click(backupWindow, "CmdBackup");
    EXPECT_EQ(messages.lastText(), QStringLiteral("指定的设备没有准备好,请检查后重试!"));
    // The failed backup did not create the folder again.
    EXPECT_EQ(testing_support::treeOf(in), QList<QByteArray>{"a/"});
}

// A folder "\uFEFF备份" chosen beside "备份" gets the backup, and the restore reads it from there; the
// same for a program folder whose name holds U+FEFF, where both make their temporary copies. Each
// path is first checked to come back from its bytes, so that a regression fails here rather than
// in a search for a copy under a name that is not there.
TEST_F(Maintenance, BackupAndRestoreUseAFolderWhoseNameHoldsAByteOrderMark)
{
    const QByteArray in = QFile::encodeName(elsewhere.path()) + "/in";
    const QByteArray plain = QByteArray("备份");
    // EF BB BF is the UTF-8 encoding of U+FEFF, put in front of 备份 so the two folders differ only
    // by that mark.
    const QByteArray marked = "\xEF\xBB\xBF" + plain;
    for (const QByteArray& name : {QByteArray(), plain, marked})
        ASSERT_EQ(::mkdir((in + (name.isEmpty() ? "" : "/" + name)).constData(), 0755), 0);
    const QByteArray folder = in + '/' + marked;
    const QByteArray backup = folder + "/InvoiceBackup20260305.BF";
    // Before any window is used, the raw path must decode with U+FEFF kept.
    ASSERT_EQ(files::decodedPath(backup), elsewhere.path() + QStringLiteral("/in/\uFEFF备份/InvoiceBackup20260305.BF"));

    const QList<QByteArray> backedUp{plain + '/', marked + '/', marked + "/InvoiceBackup20260305.BF"};
    auto* backupWindow = open<quillmark::frmDataBaseBackup>();
    box(backupWindow, "TxtDir")->setText(files::decodedPath(folder)); // typed
    click(backupWindow, "CmdBackup");
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据备份成功"));
    // Only the two folders and the backup in the marked one: nothing went to the unmarked folder.
    EXPECT_EQ(testing_support::treeOf(in), backedUp);

    testing_support::ScriptedDialogs dialogs;
    // The second backup reaches the same file and replaces it, so the tree is unchanged.
    backUpThroughBrowse(dialogs, backupWindow, QFile::decodeName(folder), folder); // as a dialog gives it: U+FEFF kept
    EXPECT_EQ(testing_support::treeOf(in), backedUp);
    database::Connection copy;
    copy.open(files::decodedPath(backup), quillmark::DbPassword.toUtf8());
    database::Recordset rows;
    rows.open(copy, QStringLiteral("SELECT FPDM FROM FPDM"));
    ASSERT_FALSE(rows.eof());
    // The first row is 'live', added inside backUpThroughBrowse, so the replacing copy is the one
    // checked.
    EXPECT_EQ(rows.text(QStringLiteral("FPDM")), QStringLiteral("live"));
    rows.close();
    copy.close();

    // The program is copied into a folder whose name holds U+FEFF; the restore makes its copy there.
    const QByteArray program = in + "/\xEF\xBB\xBF程序";
    ASSERT_EQ(::mkdir(program.constData(), 0755), 0);
    ASSERT_EQ(files::decodedPath(program), elsewhere.path() + QStringLiteral("/in/\uFEFF程序"));
    // The shared connection is closed before the program files are copied, so the live database is
    // copied in a settled state.
    quillmark::SharedConnection->close();
    const QStringList installed = programFiles();
    for (const QString& name : installed)
        ASSERT_TRUE(QFile::copy(QDir(folderPath()).filePath(name), files::decodedPath(program + '/' + name.toUtf8())));
    // The program folder and AppPath both move to the marked folder before the reconnect, so the
    // restore makes its temporary copy there.
    quillmark::setProgramFolder(files::decodedPath(program));
    quillmark::AppPath = quillmark::programFolder();
    quillmark::OpenDbConnection(databasePath());
    quillmark::SharedConnection->execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('after')"));
    restoreThroughBrowse(dialogs, backup);
    QList<QByteArray> expected;
    for (const QString& name : installed)
        expected << name.toUtf8();
    // After the restore the marked program folder holds only the installed files: no temporary
    // copy or before-restore file.
    EXPECT_EQ(testing_support::treeOf(program), expected);
}

// Where two entries show the name the dialog gave, neither window takes either: each says so, its
// folder box stays empty, and no backup is written or restored.
TEST_F(Maintenance, AFolderThatTwoEntriesShowIsRefusedByBackupAndRestore)
{
    const QByteArray sound = QFile::encodeName(backupCopy(QStringLiteral("sound.BF")));
    QFile soundFile(QFile::decodeName(sound));
    ASSERT_TRUE(soundFile.open(QIODevice::ReadOnly));
    const QByteArray soundBytes = soundFile.readAll();
    markLive();
    testing_support::ScriptedDialogs dialogs;
    auto* backupWindow = open<quillmark::frmDataBaseBackup>();
    auto* restoreWindow = open<quillmark::frmDataRenew>();
    // Each alike-folder set plants two folders that show the same name; both get a sound backup,
    // so either would be accepted if it were chosen.
    for (const testing_support::AlikeFolders& folders : testing_support::alikeFolders()) {
        SCOPED_TRACE(folders.label);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString shown = testing_support::plantAlikeFolders(base.path(), folders);
        const QByteArray in = QFile::encodeName(base.path()) + "/in/";
        for (const QByteArray& name : {folders.chosen, folders.other})
            writeRawBytes(in + name + "/InvoiceBackup20260301.BF", soundBytes);
        const QList<QByteArray> before = testing_support::treeOf(QFile::encodeName(base.path()));
        messages.clear();

        dialogs.directories.push_back(shown);
        click(backupWindow, "CmdBrowser");
        click(backupWindow, "CmdBackup");
        dialogs.openFiles.push_back(shown + QStringLiteral("/InvoiceBackup20260301.BF"));
        click(restoreWindow, "CmdBrowser");
        click(restoreWindow, "CmdRenew");
        // The order is: the backup browse refuses, the backup click finds an empty box, then the
        // restore browse refuses and the restore click finds an empty box.
        ASSERT_EQ(messages.texts(), (QStringList{testing_support::sameNameRefusal(shown),
                                                 QStringLiteral("请先指定欲备份的路径和文件名！"),
                                                 testing_support::sameNameRefusal(shown),
                                                 QStringLiteral("请先指定欲恢复的文件的路径和文件名！")}));
        EXPECT_EQ(messages.messages()[0].title, QStringLiteral("数据备份"));
        EXPECT_EQ(messages.messages()[2].title, QStringLiteral("数据恢复"));
        EXPECT_EQ(box(backupWindow, "TxtDir")->text(), QString());
        EXPECT_EQ(box(restoreWindow, "TxtDir")->text(), QString());
        // The tree is unchanged, so no backup was written into either folder.
        EXPECT_EQ(testing_support::treeOf(QFile::encodeName(base.path())), before);
        EXPECT_EQ(codes(), QStringList{QStringLiteral("live")});
        // The planted folders are removed within each pass, so the next set of folders starts in a
        // clean base.
        testing_support::removePlantedFolders(base.path());
    }
}

// After a run, a new choice starts afresh: the caption is the window's own again, so a refusal of
// the choice is not shown under the last outcome. A choice the restore window refuses (two entries
// show its name) clears its box: 恢复 then restores no file the operator did not just choose.
TEST_F(Maintenance, ANewChoiceResetsTheCaptionAndARefusedOneEmptiesTheRestoreBox)
{
    const QString backup = backupCopy(QStringLiteral("InvoiceBackup20260301.BF"));
    const QString shown = testing_support::plantAlikeFolders(elsewhere.path(), testing_support::alikeFolders().front());
    testing_support::ScriptedDialogs dialogs;

    auto* restore = open<quillmark::frmDataRenew>();
    box(restore, "TxtDir")->setText(elsewhere.filePath(QStringLiteral("missing.BF")));
    click(restore, "CmdRenew");
    // A failed restore leaves the failure caption, which the next browse must replace.
    ASSERT_EQ(restore->windowTitle(), QStringLiteral("数据恢复失败！"));
    dialogs.openFiles.push_back(backup);
    click(restore, "CmdBrowser");
    // Choosing a file resets the caption to the window's own title before any restore runs.
    EXPECT_EQ(restore->windowTitle(), QStringLiteral("数据恢复"));
    EXPECT_EQ(box(restore, "TxtDir")->text(), backup);
    click(restore, "CmdRenew");
    ASSERT_EQ(restore->windowTitle(), QStringLiteral("恢复完成！"));
    // 'after' is added after the successful restore and must outlive the refused choice below.
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('after')"));

    messages.clear();
    dialogs.openFiles.push_back(shown + QStringLiteral("/InvoiceBackup20260301.BF"));
    click(restore, "CmdBrowser");
    ASSERT_EQ(messages.texts(), QStringList{testing_support::sameNameRefusal(shown)});
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("数据恢复"));
    EXPECT_EQ(restore->windowTitle(), QStringLiteral("数据恢复"));
    // The refused choice empties the box, so the next 恢复 has no file to restore.
    EXPECT_EQ(box(restore, "TxtDir")->text(), QString());
    click(restore, "CmdRenew");
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先指定欲恢复的文件的路径和文件名！"));
    EXPECT_EQ(codes(), QStringList{QStringLiteral("after")});

    auto* backupWindow = open<quillmark::frmDataBaseBackup>();
    box(backupWindow, "TxtDir")->setText(elsewhere.filePath(QStringLiteral("backups")));
    click(backupWindow, "CmdBackup");
    // A successful backup sets the completion caption, which the refused browse below must replace
    // with the window's title.
    ASSERT_EQ(backupWindow->windowTitle(), QStringLiteral("备份完成！"));
    messages.clear();
    dialogs.directories.push_back(shown);
    click(backupWindow, "CmdBrowser");
    ASSERT_EQ(messages.texts(), QStringList{testing_support::sameNameRefusal(shown)});
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("数据备份"));
    EXPECT_EQ(backupWindow->windowTitle(), QStringLiteral("数据备份"));
    testing_support::removePlantedFolders(elsewhere.path());
}

// Adds seven Invoice rows with the same FPDM, so each cleanup mode can be judged by which issue
// times remain.
class Cleanup : public Maintenance
{
protected:
    void SetUp() override
    {
        Maintenance::SetUp();
        insertRows();
    }
    void insertRows()
    {
        // The times are one second before the fixed day's midnight, midnight itself, the bare
        // date, one second after, the next midnight, an empty string and NULL.
        for (const QVariant& issued : {QVariant(QStringLiteral("2026-03-04T23:59:59")), QVariant(QStringLiteral("2026-03-05T00:00:00")),
                                       QVariant(QStringLiteral("2026-03-05")), QVariant(QStringLiteral("2026-03-05T00:00:01")),
                                       QVariant(QStringLiteral("2026-03-06T00:00:00")), QVariant(QStringLiteral("")), QVariant()})
            execute(QStringLiteral("INSERT INTO Invoice (DateIssue, FPDM) VALUES (?, 'x')"), {issued});
    }
    QStringList left() const
    {
        // The column helper shows NULL as "<null>", as the expected lists show.
        return column(QStringLiteral("SELECT DateIssue FROM Invoice ORDER BY ID"));
    }
    void pick(QWidget* window, const char* picker, const QDate& day) { child<QDateEdit>(window, picker)->setDate(day); }
};

TEST_F(Cleanup, EachModeDeletesItsRowsAtTheStartOfTheChosenDays)
{
    const QStringList all = left();
    struct Case { int mode; QDate first, second; int deleted; QStringList kept; };
    const std::vector<Case> cases = {
        {2, QDate(2026, 3, 5), {}, 3, {"2026-03-05T00:00:01", "2026-03-06T00:00:00", "", "<null>"}},
        {3, QDate(2026, 3, 5), QDate(2026, 3, 6), 4, {"2026-03-04T23:59:59", "", "<null>"}},
        {1, {}, {}, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        execute(QStringLiteral("DELETE FROM Invoice"));
        insertRows();
        auto* window = open<quillmark::frmDataDelete>();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("数据清理"));
        EXPECT_TRUE(child<QRadioButton>(window, "Option1")->isChecked());
        EXPECT_EQ(child<QDateEdit>(window, "DTPicker3")->date(), kFixedNow.date());
        if (c.mode == 2) {
            // DTPicker3 already shows the fixed day, and setting a QDateEdit to its current date
            // emits no change, so the date is moved one day on and back to make the pick register.
            pick(window, "DTPicker3", c.first.addDays(1));
            pick(window, "DTPicker3", c.first);
        }
        if (c.mode == 3) {
            pick(window, "DTPicker2", c.second);
            pick(window, "DTPicker1", c.first);
        }
        // Picking a date selects the matching mode: DTPicker3 selects Option2, and the range
        // pickers select Option3.
        EXPECT_TRUE(child<QRadioButton>(window, c.mode == 1 ? "Option1" : c.mode == 2 ? "Option2" : "Option3")->isChecked());
        messages.clear();
        // The next question is answered Yes, so the confirmation is followed by the deletion and
        // its count.
        messages.answerNext(MessageAnswer::Yes);
        click(window, "CmdDelete");
        EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("删除数据前建议先备份。您确认要清除数据吗？"),
                                                 QStringLiteral("选定的%1条数据被清除！").arg(c.deleted)}));
        EXPECT_EQ(left(), c.kept);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("清除完成！"));
        EXPECT_FALSE(child<QWidget>(window, "CmdDelete")->isEnabled());
        EXPECT_TRUE(child<QWidget>(window, "CmdQuit")->hasFocus());
        // Each case closes its window, so the next case opens a fresh one with default picks.
        shell_testing::destroyOpenWindows();
    }
    // Checks that the fixture did add seven rows, so the cases above were run on the intended
    // data.
    EXPECT_EQ(all.size(), 7);
}

TEST_F(Cleanup, RefusalsAndFailuresDeleteNothing)
{
    const QStringList all = left();
    auto* window = open<quillmark::frmDataDelete>();
    // A start date after the end of the range is refused before anything is asked.
    pick(window, "DTPicker1", QDate(2026, 3, 7));
    click(window, "CmdDelete");
    EXPECT_EQ(messages.lastText(), QStringLiteral("起始日期不能大于截止日期！"));
    // A single day before every row selects nothing, which is reported without asking.
    pick(window, "DTPicker3", QDate(2020, 1, 1));
    click(window, "CmdDelete");
    EXPECT_EQ(messages.lastText(), QStringLiteral("没有选定的记录可以清除！"));
    child<QRadioButton>(window, "Option1")->click();
    // Answering No to the confirmation leaves every row in place.
    messages.answerNext(MessageAnswer::No);
    click(window, "CmdDelete");
    EXPECT_EQ(left(), all);

    // A row that cannot be deleted makes the whole cleanup fail; nothing is gone.
    execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Invoice WHEN OLD.ID = 4 BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    messages.clear();
    messages.answerNext(MessageAnswer::Yes);
    click(window, "CmdDelete");
    EXPECT_EQ(messages.lastText(), QStringLiteral("清除数据失败！"));
    EXPECT_EQ(messages.messages().last().icon, MessageIcon::Critical);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("清除失败！"));
    EXPECT_EQ(left(), all);
    execute(QStringLiteral("DROP TRIGGER keep"));

    // 32,768 selected rows overflow the count before anything is asked.
    execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 8 UNION ALL SELECT i + 1 FROM n WHERE i < 32768) "
                           "INSERT INTO Invoice (DateIssue) SELECT '2026-01-01' FROM n"));
    messages.clear();
    click(window, "CmdDelete");
    // Only the failure is shown; no confirmation question is asked before it.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("清除数据失败！")});
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM Invoice")), QStringList{"32768"});
}

// Presses 清除 again while the cleanup asks its question, then answers Yes.
class PressAgainWhileAsked final : public services::MessageService
{
public:
    QWidget* window = nullptr;
    QStringList texts;
    services::MessageAnswer show(QWidget*, const QString& text, const QString&, services::MessageIcon,
                                 services::MessageButtons buttons) override
    {
        texts.append(text);
        // Messages without a Yes/No choice are only recorded and acknowledged.
        if (buttons != services::MessageButtons::YesNo)
            return services::MessageAnswer::Ok;
        // Both presses happen inside the open question, before the first run receives its answer.
        QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("CmdDelete")), Qt::LeftButton);
        QTest::keyClick(window, Qt::Key_Return);
        return services::MessageAnswer::Yes;
    }
};

TEST_F(Cleanup, ASecondPressWhileRunningStartsNothing)
{
    auto* window = open<quillmark::frmDataDelete>();
    PressAgainWhileAsked service;
    service.window = window;
    // The service stays installed only for this click; the fixture's recorder comes back right
    // after.
    services::MessageService::install(&service);
    click(window, "CmdDelete");
    services::MessageService::install(&messages);
    // A single question and a single result for all seven rows, so neither the second press nor
    // the Return started another run.
    EXPECT_EQ(service.texts, (QStringList{QStringLiteral("删除数据前建议先备份。您确认要清除数据吗？"),
                                          QStringLiteral("选定的7条数据被清除！")}));
    EXPECT_EQ(left(), QStringList{});
}

} // namespace
