// A restore, a backup and the setup tool, each run in a process of its own and killed at every call
// that changes files or puts them on disk (strace injects SIGKILL at the n-th call of one system
// call, n = 1, 2, ... until a run completes). After each kill the program's start must find the
// old or the new data, never none, and the next run must leave no leftovers. Each group of system
// calls is a test of its own, so each stays short.
#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/database/Recordset.h"
#include "quillmark/common/DatabaseRecovery.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/mDateBase.h"
#include "tools/setup/DatabaseSetup.h"

#include "tests/support/FileBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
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
    QString errors;
};

// Runs program; with a step, under strace, which kills it at the n-th call of that system call.
RunOutcome runProgram(const QString& program, const QStringList& arguments, const QString& step = {}, int n = 0)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The key derivation allocates in every round; without ASan's quarantine a run takes under a
    // second instead of several.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:quarantine_size_mb=0"));
    process.setProcessEnvironment(environment);
    if (step.isEmpty()) {
        process.start(program, arguments);
    } else {
        process.start(QStandardPaths::findExecutable(QStringLiteral("strace")),
                      QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + step, "-e",
                                  QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(step).arg(n), "--", program}
                          + arguments);
    }
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitStatus() == QProcess::CrashExit, process.exitCode(),
            QString::fromLocal8Bit(process.readAllStandardError())};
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

class InterruptedRuns : public ::testing::TestWithParam<StepGroup>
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

    // Runs program on a fresh copy of the template folder once per call of each system call of
    // the group, killed at that call, until a run completes; afterKill looks at what each kill
    // left. Returns the kills.
    int killAtEachStep(const QString& program, const QStringList& arguments, const std::function<void()>& afterKill)
    {
        int kills = 0;
        for (const QString& step : GetParam().calls) {
            for (int n = 1;; ++n) {
                copyFolder(templateFolder(), runFolder());
                const RunOutcome run = runProgram(program, arguments, step, n);
                if (!run.killed) {
                    EXPECT_EQ(run.exitCode, 0) << step.toStdString() << ' ' << n << ": " << run.errors.toStdString();
                    break;
                }
                SCOPED_TRACE(QStringLiteral("killed at %1 number %2").arg(step).arg(n).toStdString());
                ++kills;
                afterKill();
                if (HasFailure() || n > 200)
                    return kills;
            }
        }
        return kills;
    }

    QTemporaryDir root;
};

TEST_P(InterruptedRuns, ARestoreKilledAtAnyStepLeavesTheOldOrTheNewDatabase)
{
    const QStringList oldCodes = {"old-1", "old-2"};
    const QStringList newCodes = {"new-1"};
    const QString key = makeTemplate(oldCodes);
    // A backup of an earlier build (without the newest indexes), so the check adds them to the copy.
    const QString backup = path(QStringLiteral("backup.BF"));
    database::copyDatabase(QDir(templateFolder()).filePath(quillmark::kDatabaseFileName), key.toUtf8(), backup);
    replaceCodes(backup, key, newCodes, {"DROP INDEX InvoiceByType", "DROP INDEX InvoiceByCode"});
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
        EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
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
        EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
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
        EXPECT_EQ(again.exitCode, made ? 1 : 0) << again.errors.toStdString();
        EXPECT_EQ(readFileBytes(QDir(runFolder()).filePath(quillmark::kDbPasswordFileName)), keyBytes);
        EXPECT_EQ(filesIn(runFolder()), kProgramFiles);
        EXPECT_EQ(codesOf(live(), key), QStringList{});
    });
    if (GetParam().name != std::string("fsync")) { // SQLite flushes with fdatasync
        EXPECT_GE(kills, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(EachStep, InterruptedRuns, ::testing::ValuesIn(kStepGroups),
                         [](const ::testing::TestParamInfo<StepGroup>& info) { return std::string(info.param.name); });

} // namespace
