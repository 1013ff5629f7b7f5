// A restore or a backup run the way the program runs it, in a process of its own, so a test can
// kill it or fail a system call at any step; and a second program inside the same database:
//   interrupted_run restore <backup file> <program folder>
//   interrupted_run backup <program folder> <backup file>
//       print the window's caption and message on standard output; exit 0 when the new file is in
//       place and on disk, 4 when it is in place but not confirmed on disk, 3 when the run failed
//   interrupted_run hold <program folder>
//       adds the code "held" in a write transaction, prints "holding", waits for a line on standard
//       input, commits and prints "committed" (exit 0) or the failure (exit 3)
//   interrupted_run lock <program folder>
//       the same in an exclusive transaction, which keeps even readers out
//   interrupted_run open <program folder>
//       the same with the database only open (no lock, no transaction) while it waits; then adds
//       the code "held" in a statement of its own
//   interrupted_run die-writing <program folder>
//       changes every code and adds many more in one transaction with a tiny page cache, so pages
//       of the file are overwritten, and kills itself before the commit: a hot journal is left
#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "quillmark/admin/DatabaseRestore.h"
#include "quillmark/admin/frmDataBaseBackup.h"
#include "quillmark/admin/frmDataRenew.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/mDateBase.h"

#include <QDir>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int exitCodeOf(const quillmark::RunReport& report)
{
    std::printf("%s\n%s\n", qPrintable(report.caption), qPrintable(report.text));
    switch (report.outcome) {
    case quillmark::RunOutcome::Done:
        return 0;
    case quillmark::RunOutcome::NotConfirmed:
        return 4;
    case quillmark::RunOutcome::Failed:
        break;
    }
    return 3;
}

// Waits, inside a transaction begun by begin or with the database only open (begin empty), for a
// line on standard input.
int holdDatabase(database::Connection& connection, const QString& begin)
{
    const bool inTransaction = !begin.isEmpty();
    if (inTransaction) {
        connection.execute(begin);
        connection.execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('held')"));
    }
    std::printf("holding\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    if (inTransaction)
        connection.execute(QStringLiteral("COMMIT"));
    else
        connection.execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('held')"));
    std::printf("committed\n");
    return 0;
}

[[noreturn]] void dieWriting(database::Connection& connection)
{
    connection.execute(QStringLiteral("PRAGMA cache_size = 2"));
    connection.execute(QStringLiteral("BEGIN"));
    connection.execute(QStringLiteral("UPDATE FPDM SET FPDM = 'dying-' || ID"));
    for (int row = 0; row < 2000; ++row)
        connection.execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES (?)"), {QString(200, u'x') + QString::number(row)});
    std::raise(SIGKILL);
    std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    const bool twoPaths = argc == 4 && (std::strcmp(argv[1], "restore") == 0 || std::strcmp(argv[1], "backup") == 0);
    const bool holds = argc == 3
                       && (std::strcmp(argv[1], "hold") == 0 || std::strcmp(argv[1], "lock") == 0
                           || std::strcmp(argv[1], "open") == 0);
    const bool onePath = argc == 3 && (holds || std::strcmp(argv[1], "die-writing") == 0);
    if (!twoPaths && !onePath) {
        std::fputs("usage: interrupted_run restore <backup> <folder> | backup <folder> <backup> | hold <folder> | "
                   "lock <folder> | open <folder> | die-writing <folder>\n",
                   stderr);
        return 2;
    }
    const bool restore = std::strcmp(argv[1], "restore") == 0;
    const QString folder = QString::fromLocal8Bit(restore ? argv[3] : argv[2]);
    const QString other = twoPaths ? QString::fromLocal8Bit(restore ? argv[2] : argv[3]) : QString();
    quillmark::AppPath = QDir(folder).absolutePath() + u'/';
    quillmark::DbPassword = quillmark::readDbPassword(folder);
    const QString live = quillmark::AppPath + quillmark::kDatabaseFileName;
    try {
        quillmark::OpenDbConnection(live);
        if (holds) {
            const QString begin = std::strcmp(argv[1], "hold") == 0   ? QStringLiteral("BEGIN IMMEDIATE")
                                  : std::strcmp(argv[1], "lock") == 0 ? QStringLiteral("BEGIN EXCLUSIVE")
                                                                      : QString();
            return holdDatabase(*quillmark::SharedConnection, begin);
        }
        if (std::strcmp(argv[1], "die-writing") == 0)
            dieWriting(*quillmark::SharedConnection);
    } catch (const database::Error& error) {
        std::printf("%s\n", qPrintable(error.text()));
        return 3;
    }
    const int exitCode = exitCodeOf(restore ? quillmark::reportRestore([&] { return quillmark::restoreDatabase(other, live); })
                                            : quillmark::reportBackup([&] { return quillmark::backUpDatabase(other); }));
    quillmark::SharedConnection.reset();
    return exitCode;
}
