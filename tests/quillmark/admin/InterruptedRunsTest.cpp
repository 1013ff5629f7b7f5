// A restore, a backup and the setup tool, each run in a process of its own and killed at every call
// that changes files or puts them on disk (strace injects SIGKILL at the n-th call of one system
// call, n = 1, 2, ... until a run completes). After each kill the program's start must find the
// old or the new data, never none, and the next run must leave no leftovers. The same calls fail
// with an I/O error instead: the run's message must then say truthfully which database is live.
// Each group of system calls is a test of its own, so each stays short. Reads of the backup and of
// its copy fail with an I/O error: the restore must say so with the errno, never refuse the backup.
// Last, a second program inside the database: one cut short in a write, one holding a write
// transaction, one keeping the backup locked, one opening the old file while the restore runs.
#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/database/Recordset.h"
#include "quillmark/admin/DatabaseRestore.h"
#include "quillmark/admin/frmDataBaseBackup.h"
#include "quillmark/admin/frmDataRenew.h"
#include "quillmark/common/DatabaseRecovery.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/mDateBase.h"
#include "tools/setup/DatabaseSetup.h"

#include "tests/support/FileBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

using testing_support::readFileBytes;

// System calls of one kind: C libraries and Qt differ in which of them they use.
struct StepGroup
{
    const char* name;
    QStringList calls;
};

void PrintTo(const StepGroup& group, std::ostream* out) { *out << group.name; }

const std::vector<StepGroup> kStepGroups = {
    {"rename", {"rename", "renameat", "renameat2"}},
    {"link", {"link", "linkat"}},
    {"unlink", {"unlink", "unlinkat"}},
    {"fsync", {"fsync"}},
    {"fdatasync", {"fdatasync"}},
};
const QStringList kProgramFiles = {QStringLiteral("Invoice.key"), QStringLiteral("Invoice.mdb")};

QString builtProgram(const char* name) { return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(name); }

struct RunOutcome
{
    bool killed = false;
    int exitCode = 0;
    QString output;   // standard output and standard error
    bool injected = false; // strace made the chosen call fail or killed the program there
};

// A fault strace injects at the n-th call of a system call ("signal=SIGKILL" or "error=EIO"), or at
// every call from the n-th on.
struct Injection
{
    QString call;
    int n = 0;
    QString fault = QStringLiteral("signal=SIGKILL");
    bool fromNOn = false;
};

QProcessEnvironment childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The key derivation allocates in every round; without ASan's quarantine a run takes under a
    // second instead of several.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:quarantine_size_mb=0"));
    return environment;
}

// Runs program; with an injection, under strace, which logs the call to a file to tell whether the
// fault was injected (fewer calls than n run the program untouched).
RunOutcome runProgram(const QString& program, const QStringList& arguments, const std::optional<Injection>& injection = {})
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    QTemporaryDir logFolder;
    const QString log = logFolder.filePath(QStringLiteral("strace.log"));
    if (!injection) {
        process.start(program, arguments);
    } else {
        process.start(QStandardPaths::findExecutable(QStringLiteral("strace")),
                      QStringList{"-f", "-qq", "-o", log, "-e", "trace=" + injection->call, "-e",
                                  QStringLiteral("inject=%1:%2:when=%3%4")
                                      .arg(injection->call, injection->fault)
                                      .arg(injection->n)
                                      .arg(injection->fromNOn ? "+" : ""),
                                  "--", program}
                          + arguments);
    }
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    const bool killed = process.exitStatus() == QProcess::CrashExit;
    // A kill ends the program before strace logs the call.
    return {killed, process.exitCode(), QString::fromLocal8Bit(process.readAll()),
            injection && (killed || readFileBytes(log).contains("INJECTED"))};
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Makes to a copy of from, its subfolders included.
void copyFolder(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& name : filesIn(from))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) << name.toStdString();
    for (const QString& name : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copyFolder(QDir(from).filePath(name), QDir(to).filePath(name));
}

QStringList codesIn(database::Connection& connection)
{
    database::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT FPDM FROM FPDM ORDER BY ID"));
    QStringList codes;
    for (; !rows.eof(); rows.moveNext())
        codes.append(rows.text(QStringLiteral("FPDM")));
    return codes;
}

QStringList codesOf(const QString& path, const QString& key)
{
    database::Connection connection;
    connection.open(path, key.toUtf8());
    return codesIn(connection);
}

void replaceCodes(const QString& path, const QString& key, const QStringList& codes, const QStringList& more = {})
{
    database::Connection connection;
    connection.open(path, key.toUtf8());
    connection.execute(QStringLiteral("DELETE FROM FPDM"));
    for (const QString& code : codes)
        connection.execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES (?)"), {code});
    for (const QString& sql : more)
        connection.execute(sql);
}

// A program folder made from a template, runs of the program on it and its start.
class ProgramFolderRuns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            << "strace is missing (deps/debian-packages.txt)";
    }
    void TearDown() override
    {
        quillmark::SharedConnection.reset();
        quillmark::DbPassword.clear();
    }

    QString path(const QString& name) const { return root.filePath(name); }
    QString templateFolder() const { return path(QStringLiteral("template")); }
    QString runFolder() const { return path(QStringLiteral("run")); }
    QString live() const { return QDir(runFolder()).filePath(quillmark::kDatabaseFileName); }

    // A program folder made by the setup tool, its codes replaced.
    QString makeTemplate(const QStringList& codes)
    {
        QString error;
        EXPECT_TRUE(QDir().mkpath(templateFolder()));
        EXPECT_TRUE(quillmark::setup::installDatabase(templateFolder(), QString(), &error)) << error.toStdString();
        const QString key = quillmark::readDbPassword(templateFolder());
        replaceCodes(QDir(templateFolder()).filePath(quillmark::kDatabaseFileName), key, codes);
        return key;
    }

    // The program's start on the run folder: recovery, then the shared connection's open. Returns
    // the codes it finds.
    QStringList startProgram(const QString& key)
    {
        quillmark::recoverDatabaseFolder(live());
        quillmark::DbPassword = key;
        quillmark::OpenDbConnection(live());
        const QStringList codes = codesIn(*quillmark::SharedConnection);
        quillmark::SharedConnection->close();
        return codes;
    }

    // A backup of the template's database whose codes are replaced.
    QString makeBackup(const QString& key, const QStringList& codes, const QStringList& more = {},
                       const QString& name = QStringLiteral("backup.BF"))
    {
        const QString backup = path(name);
        database::copyDatabase(QDir(templateFolder()).filePath(quillmark::kDatabaseFileName), key.toUtf8(), backup);
        replaceCodes(backup, key, codes, more);
        return backup;
    }

    QTemporaryDir root;
};

class InterruptedRuns : public ProgramFolderRuns, public ::testing::WithParamInterface<StepGroup>
{
protected:
    // Runs program on a fresh copy of the template folder once per call of each system call of
    // the group, with fault injected at that call, until a run passes all of them; afterFault
    // looks at what each faulty run left. Returns the runs with an injected fault.
    int injectAtEachStep(const QString& program, const QStringList& arguments, const QString& fault,
                         const std::function<void(const RunOutcome&)>& afterFault)
    {
        int faults = 0;
        for (const QString& step : GetParam().calls) {
            for (int n = 1;; ++n) {
                copyFolder(templateFolder(), runFolder());
                const RunOutcome run = runProgram(program, arguments, Injection{step, n, fault});
                if (!run.injected) {
                    EXPECT_EQ(run.exitCode, 0) << step.toStdString() << ' ' << n << ": " << run.output.toStdString();
                    break;
                }
                SCOPED_TRACE(QStringLiteral("%1 at %2 number %3").arg(fault, step).arg(n).toStdString());
                ++faults;
                afterFault(run);
                if (HasFailure() || n > 200)
                    return faults;
            }
        }
        return faults;
    }

    int killAtEachStep(const QString& program, const QStringList& arguments, const std::function<void()>& afterKill)
    {
        return injectAtEachStep(program, arguments, QStringLiteral("signal=SIGKILL"), [&](const RunOutcome& run) {
            EXPECT_TRUE(run.killed);
            afterKill();
        });
    }
};

TEST_P(InterruptedRuns, ARestoreKilledAtAnyStepLeavesTheOldOrTheNewDatabase)
{
    const QStringList oldCodes = {"old-1", "old-2"};
    const QStringList newCodes = {"new-1"};
    const QString key = makeTemplate(oldCodes);
    // A backup of an earlier build (without the newest indexes), so the check adds them to the copy.
    const QString backup = makeBackup(key, newCodes, {"DROP INDEX InvoiceByType", "DROP INDEX InvoiceByCode"});
    const QString next = path(QStringLiteral("next"));

    const int kills = killAtEachStep(builtProgram("interrupted_run"), {"restore", backup, runFolder()}, [&] {
        EXPECT_TRUE(QFileInfo::exists(live()));
        EXPECT_EQ(quillmark::readDbPassword(runFolder()), key);
        copyFolder(runFolder(), next);

        const QStringList codes = startProgram(key);
        EXPECT_TRUE(codes == oldCodes || codes == newCodes) << codes.join(u' ').toStdString();
        EXPECT_EQ(filesIn(runFolder()), kProgramFiles);

        // The next restore into the folder as the kill left it.
        const RunOutcome again = runProgram(builtProgram("interrupted_run"), {"restore", backup, next});
        EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
        EXPECT_EQ(filesIn(next), kProgramFiles);
        EXPECT_EQ(codesOf(QDir(next).filePath(quillmark::kDatabaseFileName), key), newCodes);
    });
    EXPECT_GE(kills, 1); // a restore passes through every group
}

TEST_P(InterruptedRuns, ABackupKilledAtAnyStepLeavesTheLiveDatabaseAndTheDaysBackupWhole)
{
    const QStringList liveCodes = {"live-1", "live-2"};
    const QStringList earlierCodes = {"earlier"};
    const QString key = makeTemplate(liveCodes);
    const QString templateBackups = QDir(templateFolder()).filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(templateBackups));
    const QString earlier = QDir(templateBackups).filePath(QStringLiteral("InvoiceBackup20260305.BF"));
    database::copyDatabase(QDir(templateFolder()).filePath(quillmark::kDatabaseFileName), key.toUtf8(), earlier);
    replaceCodes(earlier, key, earlierCodes);
    const QString backups = QDir(runFolder()).filePath(QStringLiteral("backups"));
    const QString target = QDir(backups).filePath(QStringLiteral("InvoiceBackup20260305.BF"));

    const int kills = killAtEachStep(builtProgram("interrupted_run"), {"backup", runFolder(), target}, [&] {
        EXPECT_EQ(startProgram(key), liveCodes);
        EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
        const QStringList kept = codesOf(target, key);
        EXPECT_TRUE(kept == earlierCodes || kept == liveCodes) << kept.join(u' ').toStdString();

        const RunOutcome again = runProgram(builtProgram("interrupted_run"), {"backup", runFolder(), target});
        EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
        EXPECT_EQ(filesIn(backups), QStringList{"InvoiceBackup20260305.BF"});
        EXPECT_EQ(codesOf(target, key), liveCodes);
    });
    if (GetParam().name != std::string("link")) { // a backup makes no link
        EXPECT_GE(kills, 1);
    }
}

TEST_P(InterruptedRuns, TheSetupToolKilledAtAnyStepNeverChangesAnExistingPasswordFile)
{
    const QString key = QStringLiteral("KEPTKEPTKEPTKEPTKEPTKEPTKEPT");
    ASSERT_TRUE(QDir().mkpath(templateFolder()));
    ASSERT_TRUE(quillmark::setup::writeDbPasswordFile(templateFolder(), key, nullptr));
    const QByteArray keyBytes = readFileBytes(QDir(templateFolder()).filePath(quillmark::kDbPasswordFileName));
    const QString setupTool = builtProgram("quillmark-setup");

    const int kills = killAtEachStep(setupTool, {"--dir", runFolder()}, [&] {
        EXPECT_EQ(readFileBytes(QDir(runFolder()).filePath(quillmark::kDbPasswordFileName)), keyBytes);
        const bool made = QFileInfo::exists(live());
        const RunOutcome again = runProgram(setupTool, {"--dir", runFolder()});
        EXPECT_EQ(again.exitCode, made ? 1 : 0) << again.output.toStdString();
        EXPECT_EQ(readFileBytes(QDir(runFolder()).filePath(quillmark::kDbPasswordFileName)), keyBytes);
        EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
        EXPECT_EQ(codesOf(live(), key), QStringList{});
    });
    if (GetParam().name != std::string("fsync")) { // SQLite flushes with fdatasync
        EXPECT_GE(kills, 1);
    }
}

// Whether text, a run's caption and message, says everything of its own in Chinese: what is left
// once the quoted paths and the system's and SQLite's own texts for an I/O error are taken out
// holds no word of Latin letters.
bool toldInChinese(QString text)
{
    static const QRegularExpression quotedPath(QStringLiteral("“[^”]*”"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    text.remove(quotedPath);
    text.remove(QString::fromLocal8Bit(std::strerror(EIO)));
    text.remove(QStringLiteral("disk I/O error"));
    return !text.contains(word);
}

// Exit codes of interrupted_run restore and backup.
constexpr int kPlacedOnDisk = 0;
constexpr int kFailed = 3;
constexpr int kPlacedNotConfirmed = 4;

TEST_P(InterruptedRuns, ARestoreFailingAtAnyStepSaysWhichDatabaseIsLive)
{
    const QStringList oldCodes = {"old-1", "old-2"};
    const QStringList newCodes = {"new-1"};
    const QString key = makeTemplate(oldCodes);
    const QString backup = makeBackup(key, newCodes, {"DROP INDEX InvoiceByType"});
    QSet<int> outcomes;

    const int faults = injectAtEachStep(builtProgram("interrupted_run"), {"restore", backup, runFolder()},
                                        QStringLiteral("error=EIO"), [&](const RunOutcome& run) {
        SCOPED_TRACE(run.output.toStdString());
        outcomes.insert(run.exitCode);
        EXPECT_TRUE(toldInChinese(run.output));
        const QStringList codes = startProgram(key);
        switch (run.exitCode) {
        case kFailed:
            EXPECT_TRUE(run.output.startsWith(QStringLiteral("数据恢复失败！")));
            EXPECT_EQ(codes, oldCodes);
            break;
        case kPlacedNotConfirmed:
            EXPECT_TRUE(run.output.contains(QStringLiteral("程序现在使用的是备份中的数据，但未能确认已写入磁盘")));
            EXPECT_EQ(codes, newCodes);
            break;
        case kPlacedOnDisk:
            EXPECT_TRUE(run.output.contains(QStringLiteral("数据恢复成功")));
            EXPECT_EQ(codes, newCodes);
            break;
        default:
            ADD_FAILURE() << "exit code " << run.exitCode;
        }
        EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
    });
    EXPECT_GE(faults, 1);
    if (GetParam().name == std::string("fsync")) { // the flush of the folder after the rename
        EXPECT_TRUE(outcomes.contains(kPlacedNotConfirmed));
    }
}

TEST_P(InterruptedRuns, ABackupFailingAtAnyStepSaysSoOnlyWhenTheDaysBackupIsUntouched)
{
    const QStringList liveCodes = {"live-1", "live-2"};
    const QString key = makeTemplate(liveCodes);
    const QString templateBackups = QDir(templateFolder()).filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(templateBackups));
    const QString earlier = QDir(templateBackups).filePath(QStringLiteral("InvoiceBackup20260305.BF"));
    database::copyDatabase(QDir(templateFolder()).filePath(quillmark::kDatabaseFileName), key.toUtf8(), earlier);
    replaceCodes(earlier, key, {"earlier"});
    const QByteArray earlierBytes = readFileBytes(earlier);
    const QString backups = QDir(runFolder()).filePath(QStringLiteral("backups"));
    const QString target = QDir(backups).filePath(QStringLiteral("InvoiceBackup20260305.BF"));

    injectAtEachStep(builtProgram("interrupted_run"), {"backup", runFolder(), target}, QStringLiteral("error=EIO"),
                     [&](const RunOutcome& run) {
        SCOPED_TRACE(run.output.toStdString());
        EXPECT_TRUE(toldInChinese(run.output));
        EXPECT_EQ(startProgram(key), liveCodes);
        EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
        if (run.exitCode == kFailed) {
            EXPECT_TRUE(run.output.startsWith(QStringLiteral("备份失败！")));
            EXPECT_EQ(readFileBytes(target), earlierBytes);
        } else {
            EXPECT_TRUE(run.exitCode == kPlacedOnDisk || run.exitCode == kPlacedNotConfirmed) << run.exitCode;
            EXPECT_EQ(run.output.contains(QStringLiteral("未能确认已写入磁盘")), run.exitCode == kPlacedNotConfirmed);
            EXPECT_EQ(codesOf(target, key), liveCodes);
        }
        const RunOutcome again = runProgram(builtProgram("interrupted_run"), {"backup", runFolder(), target});
        EXPECT_EQ(again.exitCode, kPlacedOnDisk) << again.output.toStdString();
        EXPECT_EQ(filesIn(backups), QStringList{"InvoiceBackup20260305.BF"});
    });
}

INSTANTIATE_TEST_SUITE_P(EachStep, InterruptedRuns, ::testing::ValuesIn(kStepGroups),
                         [](const ::testing::TestParamInfo<StepGroup>& info) { return std::string(info.param.name); });

// One pread64 call of a run: its number among the run's pread64 calls, the file it read and which
// bytes.
struct FileRead
{
    int n = 0;
    QString file;
    qint64 size = 0;
    qint64 offset = 0;
};

// The pread64 calls of an untouched run of program (strace -y names each descriptor's file).
std::vector<FileRead> preadsOf(const QString& program, const QStringList& arguments)
{
    QTemporaryDir logFolder;
    const QString log = logFolder.filePath(QStringLiteral("strace.log"));
    QProcess process;
    process.setProcessEnvironment(childEnvironment());
    process.start(QStandardPaths::findExecutable(QStringLiteral("strace")),
                  QStringList{"-f", "-qq", "-y", "-o", log, "-e", "trace=pread64", "--", program} + arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    static const QRegularExpression call(QStringLiteral(R"(pread64\(\d+<([^>]*)>, .*, (\d+), (\d+)\) += )"));
    std::vector<FileRead> reads;
    int n = 0;
    for (const QByteArray& line : readFileBytes(log).split('\n')) {
        if (!line.contains("pread64("))
            continue;
        ++n;
        if (const QRegularExpressionMatch match = call.match(QString::fromUtf8(line)); match.hasMatch())
            reads.push_back({n, match.captured(1), match.captured(2).toLongLong(), match.captured(3).toLongLong()});
    }
    return reads;
}

// Whose reads fail: the backup's, or its copy's (the copy and its journal beside the live file and,
// once the copy is renamed over the live file, the live file).
struct ReadsOf
{
    const char* name;
    bool copy;
};

void PrintTo(const ReadsOf& reads, std::ostream* out) { *out << reads.name; }

// The reads to fail: in each opening of a file, the first read of each kind (the file's header, the
// key's salt, the first page, a later page, the change counter) and the last read (a page the
// integrity check reads, for the copy).
std::vector<int> readsToFail(const std::vector<FileRead>& reads, bool ofTheCopy, const QString& backup, const QString& live)
{
    std::vector<int> chosen;
    QSet<QString> kinds;
    QString file;
    int opening = 0;
    int last = 0;
    bool copied = false;
    for (const FileRead& read : reads) {
        const bool ofCopy = QFileInfo(read.file).fileName().startsWith(QStringLiteral(".copy-"));
        copied = copied || ofCopy;
        if (ofTheCopy ? !ofCopy && !(copied && read.file == live) : read.file != backup)
            continue;
        if (read.file != file || (read.size == 100 && read.offset == 0)) { // SQLite reads the header first
            if (last != 0 && (chosen.empty() || chosen.back() != last))
                chosen.push_back(last);
            file = read.file;
            ++opening;
        }
        const QString kind = QStringLiteral("%1 %2 %3").arg(opening).arg(read.size).arg(read.offset == 0);
        if (!kinds.contains(kind)) {
            kinds.insert(kind);
            chosen.push_back(read.n);
        }
        last = read.n;
    }
    if (last != 0 && (chosen.empty() || chosen.back() != last))
        chosen.push_back(last);
    return chosen;
}

class FailingReads : public ProgramFolderRuns, public ::testing::WithParamInterface<ReadsOf>
{
};

TEST_P(FailingReads, ARestoreWhoseBackupOrCopyCannotBeReadSaysSoWithTheErrno)
{
    const QStringList oldCodes = {"old-1", "old-2"};
    const QStringList newCodes = {"new-1"};
    const QString key = makeTemplate(oldCodes);
    // A backup of an earlier build, so the check writes indexes into the copy and reads it again.
    const QString backup = makeBackup(key, newCodes, {"DROP INDEX InvoiceByType"});
    const QStringList arguments = {"restore", backup, runFolder()};
    copyFolder(templateFolder(), runFolder());
    const std::vector<int> calls =
        readsToFail(preadsOf(builtProgram("interrupted_run"), arguments), GetParam().copy, backup, live());
    ASSERT_GE(calls.size(), 5u);

    QString told;
    for (const int n : calls) {
        copyFolder(templateFolder(), runFolder());
        const RunOutcome run = runProgram(builtProgram("interrupted_run"), arguments,
                                          Injection{QStringLiteral("pread64"), n, QStringLiteral("error=EIO")});
        SCOPED_TRACE(QStringLiteral("pread64 number %1: %2").arg(n).arg(run.output).toStdString());
        ASSERT_TRUE(run.injected);
        told += run.output;
        const QStringList lines = run.output.split(u'\n');
        if (run.exitCode == kFailed) {
            EXPECT_EQ(lines.value(0), QStringLiteral("数据恢复失败！"));
            EXPECT_EQ(lines.value(1), QStringLiteral("5")); // EIO, never a refusal
            EXPECT_EQ(startProgram(key), oldCodes);
        } else {
            EXPECT_EQ(run.exitCode, kPlacedOnDisk); // SQLCipher ignores a failed read of an empty file's salt
            EXPECT_EQ(startProgram(key), newCodes);
        }
        EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
    }
    // SQLite reports these failed reads as damage; the restore must not take them for it.
    EXPECT_TRUE(told.contains(QStringLiteral("file is encrypted or is not a database"))) << told.toStdString();
    if (GetParam().copy) { // only the copy is checked with integrity_check
        EXPECT_TRUE(told.contains(QStringLiteral("unable to get the page"))) << told.toStdString();
    }
    EXPECT_FALSE(told.contains(QStringLiteral("不是本程序可以恢复的备份")));
}

INSTANTIATE_TEST_SUITE_P(Each, FailingReads, ::testing::Values(ReadsOf{"backup", false}, ReadsOf{"copy", true}),
                         [](const ::testing::TestParamInfo<ReadsOf>& info) { return std::string(info.param.name); });

// The program running on the run folder while a second program uses the same database.
// A backup whose temporary copy can never be locked (strace fails every flock) gives up after a
// bounded number of names and says why; no temporary is left behind and the live database is kept.
TEST_F(ProgramFolderRuns, ABackupWhoseTemporaryCannotBeLockedGivesUpAndLeavesNoFileBehind)
{
    const QStringList liveCodes = {"live-1"};
    const QString key = makeTemplate(liveCodes);
    copyFolder(templateFolder(), runFolder());
    const QString backups = path(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const QString target = QDir(backups).filePath(QStringLiteral("InvoiceBackup20260305.BF"));

    const RunOutcome run = runProgram(builtProgram("interrupted_run"), {"backup", runFolder(), target},
                                      Injection{QStringLiteral("flock"), 1, QStringLiteral("error=EAGAIN"), true});
    ASSERT_TRUE(run.injected) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, kFailed) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("中创建可用的临时文件（试过100个名称）"))) << run.output.toStdString();
    EXPECT_EQ(QDir(backups).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
    EXPECT_EQ(startProgram(key), liveCodes);
}

class SecondProgram : public ProgramFolderRuns
{
protected:
    void runTheProgram(const QString& key)
    {
        copyFolder(templateFolder(), runFolder());
        quillmark::AppPath = runFolder() + u'/';
        quillmark::DbPassword = key;
        quillmark::OpenDbConnection(live());
    }
    QString journal() const { return live() + QStringLiteral("-journal"); }
    void holdAndRestore(const char* mode);

    // Starts interrupted_run in a holding mode on folder; returns once it holds the database.
    void startHolder(QProcess& holder, const char* mode, const QString& folder)
    {
        holder.setProcessEnvironment(childEnvironment());
        holder.setProcessChannelMode(QProcess::MergedChannels);
        holder.start(builtProgram("interrupted_run"), {QString::fromLatin1(mode), folder});
        while (!m_said.contains(QStringLiteral("holding")) && holder.waitForReadyRead(120000))
            m_said += QString::fromLocal8Bit(holder.readAll());
        ASSERT_TRUE(m_said.contains(QStringLiteral("holding"))) << m_said.toStdString();
    }
    // Lets the holder commit and end; it must say so.
    void endHolder(QProcess& holder)
    {
        holder.write("\n");
        holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(120000));
        m_said += QString::fromLocal8Bit(holder.readAll());
        EXPECT_EQ(holder.exitCode(), 0);
        EXPECT_TRUE(m_said.contains(QStringLiteral("committed"))) << m_said.toStdString();
    }

private:
    QString m_said;
};

QString integrityOf(const QString& path, const QString& key)
{
    database::Connection connection;
    connection.open(path, key.toUtf8());
    database::Recordset verdict;
    verdict.open(connection, QStringLiteral("PRAGMA integrity_check"));
    return verdict.value(0).toString();
}

TEST_F(SecondProgram, OneCutShortInAWriteIsRolledBackIntoTheOldFileBeforeARestoreReplacesIt)
{
    const QStringList oldCodes = {"old-1", "old-2"};
    const QStringList newCodes = {"new-1"};
    const QString key = makeTemplate(oldCodes);
    struct Case
    {
        const char* name;
        QString backup;
        quillmark::RunOutcome outcome;
        QStringList codes;
    };
    const std::vector<Case> cases = {
        {"a refused backup", makeBackup(key, newCodes, {"CREATE TABLE Orders (ID INTEGER)"}, QStringLiteral("refused.BF")),
         quillmark::RunOutcome::Failed, oldCodes},
        {"a sound backup", makeBackup(key, newCodes, {}, QStringLiteral("sound.BF")), quillmark::RunOutcome::Done, newCodes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runTheProgram(key);
        const RunOutcome died = runProgram(builtProgram("interrupted_run"), {"die-writing", runFolder()});
        ASSERT_TRUE(died.killed) << died.output.toStdString();
        ASSERT_GT(QFileInfo(journal()).size(), 0);

        const quillmark::RunReport report =
            quillmark::reportRestore([&] { return quillmark::restoreDatabase(c.backup, live()); });
        EXPECT_EQ(report.outcome, c.outcome) << report.text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(journal()));
        quillmark::SharedConnection->close();
        EXPECT_EQ(integrityOf(live(), key), QStringLiteral("ok"));
        EXPECT_EQ(startProgram(key), c.codes);
        EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
    }
}

// The journal a program killed in the middle of a write left beside the database is rolled back
// before a backup copies the file, as the program's start does: the backup holds the committed
// rows, not a failure ("attempt to write a readonly database").
TEST_F(SecondProgram, OneCutShortInAWriteIsRolledBackBeforeABackupCopiesTheDatabase)
{
    const QStringList committed = {"old-1", "old-2"};
    const QString key = makeTemplate(committed);
    runTheProgram(key);
    const RunOutcome died = runProgram(builtProgram("interrupted_run"), {"die-writing", runFolder()});
    ASSERT_TRUE(died.killed) << died.output.toStdString();
    ASSERT_GT(QFileInfo(journal()).size(), 0);

    const QString target = path(QStringLiteral("InvoiceBackup20260305.BF"));
    const quillmark::RunReport report = quillmark::reportBackup([&] { return quillmark::backUpDatabase(target); });
    EXPECT_EQ(report.outcome, quillmark::RunOutcome::Done) << report.text.toStdString();
    EXPECT_EQ(report.text, QStringLiteral("数据备份成功"));
    EXPECT_FALSE(QFileInfo::exists(journal()));
    EXPECT_EQ(integrityOf(target, key), QStringLiteral("ok"));
    EXPECT_EQ(codesOf(target, key), committed);
    EXPECT_EQ(startProgram(key), committed);
    EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
}

TEST_F(SecondProgram, OneHoldingAWriteTransactionRefusesTheRestoreAndKeepsItsRows) { holdAndRestore("hold"); }

// A connection merely open takes no lock; after the rename it would read the old file and fail to
// write ("attempt to write a readonly database").
TEST_F(SecondProgram, OneWithTheDatabaseOnlyOpenRefusesTheRestoreAndKeepsItsRows) { holdAndRestore("open"); }

// A second program inside the database, in the child program's mode ("hold": a write transaction;
// "open": the database only open), refuses the restore and keeps the rows it adds afterwards.
void SecondProgram::holdAndRestore(const char* mode)
{
    const QStringList oldCodes = {"old-1", "old-2"};
    const QString key = makeTemplate(oldCodes);
    const QString backup = makeBackup(key, {"new-1"});
    runTheProgram(key);
    QProcess holder;
    startHolder(holder, mode, runFolder());

    const quillmark::RunReport report = quillmark::reportRestore([&] { return quillmark::restoreDatabase(backup, live()); });
    EXPECT_EQ(report.outcome, quillmark::RunOutcome::Failed);
    EXPECT_EQ(report.caption, QStringLiteral("数据恢复失败！"));
    EXPECT_TRUE(report.text.startsWith(QStringLiteral("另一个程序正在使用数据库，恢复未进行，原数据未改动。"))) << report.text.toStdString();
    EXPECT_TRUE(report.text.contains(QStringLiteral("“%1”正被另一个程序使用").arg(live()))) << report.text.toStdString();
    // The reason: SQLite's for a lock, the program and its process for a file only open.
    const QString reason = std::string(mode) == "open" ? QStringLiteral("interrupted_run（进程号 %1）打开着它").arg(holder.processId())
                                                       : QStringLiteral("database is locked");
    EXPECT_TRUE(report.text.endsWith(QStringLiteral("\n“%1”正被另一个程序使用：%2").arg(live(), reason))) << report.text.toStdString();

    endHolder(holder);
    quillmark::SharedConnection->close();
    EXPECT_EQ(startProgram(key), oldCodes + QStringList{"held"});
    EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
}

// The backup is the database of a second program folder, which a second program keeps locked: the
// backup is in use, not damaged.
TEST_F(SecondProgram, OneKeepingTheBackupLockedRefusesTheRestoreAsInUse)
{
    const QStringList oldCodes = {"old-1", "old-2"};
    const QString key = makeTemplate(oldCodes);
    const QString other = path(QStringLiteral("other"));
    copyFolder(templateFolder(), other);
    const QString backup = QDir(other).filePath(quillmark::kDatabaseFileName);
    replaceCodes(backup, key, {"new-1"});
    runTheProgram(key);
    QProcess holder;
    startHolder(holder, "lock", other);

    const quillmark::RunReport report = quillmark::reportRestore([&] { return quillmark::restoreDatabase(backup, live()); });
    EXPECT_EQ(report.outcome, quillmark::RunOutcome::Failed);
    EXPECT_TRUE(report.text.startsWith(QStringLiteral("另一个程序正在使用数据库，恢复未进行，原数据未改动。"))) << report.text.toStdString();
    EXPECT_TRUE(report.text.endsWith(QStringLiteral("“%1”正被另一个程序使用：database is locked").arg(backup)))
        << report.text.toStdString();

    endHolder(holder);
    quillmark::SharedConnection->close();
    EXPECT_EQ(startProgram(key), oldCodes);
    EXPECT_EQ(codesOf(backup, key), (QStringList{"new-1", "held"}));
    EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
}

// A program that opens the database after the restore looked for other programs still has the old
// file open once the new one is in place: it would read the old data and fail to save. The restore
// is stopped once it has opened the backup (strace stops it there), the other program opens the
// database, and the restore goes on: it succeeds and names that program.
TEST_F(SecondProgram, OneOpeningTheOldFileDuringTheRestoreIsNamedInItsResult)
{
    const QString key = makeTemplate({"old-1"});
    const QString backup = makeBackup(key, {"new-1"});
    copyFolder(templateFolder(), runFolder());
    QTemporaryDir logFolder;
    const QString log = logFolder.filePath(QStringLiteral("strace.log"));
    QProcess restore;
    restore.setProcessEnvironment(childEnvironment());
    restore.setProcessChannelMode(QProcess::MergedChannels);
    restore.start(QStandardPaths::findExecutable(QStringLiteral("strace")),
                  {"-f", "-qq", "-o", log, "-P", backup, "-e", "trace=openat", "-e", "inject=openat:signal=SIGSTOP:when=1",
                   "--", builtProgram("interrupted_run"), "restore", backup, runFolder()});
    restore.closeWriteChannel();
    QByteArray traced;
    while (!traced.contains("stopped by SIGSTOP") && !restore.waitForFinished(100))
        traced = readFileBytes(log);
    ASSERT_TRUE(traced.contains("stopped by SIGSTOP")) << restore.readAll().toStdString();
    const qint64 stopped = traced.left(traced.indexOf(' ')).toLongLong(); // -f puts the process ID first

    QProcess opener; // another program with the database open as its standard input
    opener.setStandardInputFile(live());
    opener.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(opener.waitForStarted());
    const qint64 openerId = opener.processId();
    ASSERT_EQ(::kill(pid_t(stopped), SIGCONT), 0);
    ASSERT_TRUE(restore.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(restore.readAll());
    opener.kill();
    opener.waitForFinished();

    EXPECT_EQ(restore.exitCode(), kPlacedOnDisk) << output.toStdString();
    EXPECT_EQ(output, QStringLiteral("恢复完成！\n数据恢复成功\n"
                                     "但以下程序仍打开着恢复前的数据库，看到的仍是恢复前的数据，也无法再保存修改：\n"
                                     "sleep（进程号 %1）\n"
                                     "请关闭并重新启动这些程序，才能看到恢复后的数据！\n")
                          .arg(openerId));
    EXPECT_EQ(startProgram(key), QStringList{"new-1"});
    EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
}

} // namespace
