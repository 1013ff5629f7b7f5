/*
 * Creates the program's database in a folder, together with the file that holds its database
 * password. installDatabase refuses when refusalIn finds a database, a journal or what a restore
 * or backup left. It then clears temporaries of an earlier cut-short run and keeps or creates the
 * password file. makeDatabase builds the database in a hidden temporary file beside the target,
 * adds the schema and the administrator in one transaction, and renames the file to the target
 * only after commit. Two hooks let callers run code after the password file is ready and just
 * before commit.
 */
#include "tools/setup/DatabaseSetup.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Transaction.h"
#include "quillmark/common/DatabaseRecovery.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/Passwords.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/common/ShippedSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <sodium.h>
#include <stdexcept>

namespace quillmark::setup {
namespace {

bool fail(QString* error, const QString& text)
{
    // error may be null; callers that pass null get only the false result.
    if (error)
        *error = text;
    return false;
}

void addAdministrator(database::Connection& connection, const QString& adminPassword)
{
    // The administrator gets every one of the seven rights as "是", and the password is stored
    // through MakeStoredPassword.
    const QString yes = QStringLiteral("是");
    connection.execute(QStringLiteral("INSERT INTO \"User\" (UserName, Password, CanInvoice, CanManage, "
                                      "CanInvoiceManage, CanReport, CanOwnerInfo, CanDataManage, CanHalt) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {kAdministratorName, MakeStoredPassword(adminPassword), yes, yes, yes, yes, yes, yes, yes});
}

QString existsText(const QString& path) { return QStringLiteral("\"%1\" already exists; it is left as it is").arg(path); }

bool refuseExisting(const QString& path, QString* error) { return fail(error, existsText(path)); }

// Why no database may be made in folder now; "" when one may. An existing database is never
// replaced; what an interrupted restore left holds data the program's start recovers; a journal of
// the database file would be rolled back into a new file of that name.
QString refusalIn(const QString& folder)
{
    // The checks run in order: the database file, then its journal, then leftovers. The first
    // match gives the reason.
    const QDir dir(folder);
    const QString path = dir.filePath(kDatabaseFileName);
    if (QFileInfo::exists(path))
        return existsText(path);
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        return QStringLiteral("\"%1\" is the journal of a database that is missing; it is left as it is").arg(journal);
    // Lists the temporary copy files with the kept pre-restore file, when present, placed first.
    QStringList leftovers = database::temporaryCopyFiles(folder);
    if (const QString keptOld = beforeRestorePath(path); QFileInfo::exists(keptOld))
        leftovers.prepend(QFileInfo(keptOld).fileName());
    if (!leftovers.isEmpty())
        return QStringLiteral("\"%1\" holds what an interrupted restore or backup left (%2); start the program once "
                              "so that it recovers the database")
            .arg(folder, leftovers.join(QStringLiteral(", ")));
    return QString();
}

// 26^28 is about 2^131.6, since log2(26) is about 4.70.
constexpr int kDbPasswordLetters = 28; // 28 * log2(26) > 131 bits

void fillDatabase(const QString& file, const QString& password, const QString& adminPassword,
                  const SetupStepHook& beforeCommit)
{
    database::Connection connection;
    connection.open(file, password.toUtf8());
    // beforeCommit runs inside the transaction after the schema and the administrator, so anything
    // it throws leaves before commit.
    database::Transaction transaction(connection);
    connection.executeScript(shippedSchemaSql());
    addAdministrator(connection, adminPassword);
    if (beforeCommit)
        beforeCommit();
    transaction.commit();
}

// The name pattern of the temporary files beside target: the database being made and its journal.
QString temporaryPattern(const QString& target)
{
    // For a target named "data.db" this gives ".data.db."; the leading dot makes the file hidden
    // on Unix, hence QDir::Hidden below.
    return QStringLiteral(".") + QFileInfo(target).fileName() + QStringLiteral(".");
}

// The temporary database and the journal files SQLite keeps beside it.
void removeTemporary(const QString& temporary)
{
    // Removes the file and the side files SQLite may keep beside it.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(temporary + QLatin1String(suffix));
}

// Temporary files of a run that was cut short (they are never a finished database).
void removeLeftoverTemporaries(const QString& target)
{
    const QDir folder = QFileInfo(target).absoluteDir();
    // Matches every file starting with the pattern, the temporary databases and their side files
    // alike.
    const QStringList leftovers = folder.entryList({temporaryPattern(target) + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString& name : leftovers)
        QFile::remove(folder.filePath(name));
}

// An empty file beside target, which the database connection then fills.
QString makeTemporaryFile(const QString& target, QString* error)
{
    QTemporaryFile file(QFileInfo(target).absolutePath() + u'/' + temporaryPattern(target) + QStringLiteral("XXXXXX"));
    // Auto-removal is off, so the empty file survives the QTemporaryFile object and the connection
    // can open it by name. The XXXXXX is replaced with random characters.
    file.setAutoRemove(false);
    if (!file.open()) {
        fail(error, QStringLiteral("cannot make a file in \"%1\": %2")
                        .arg(QFileInfo(target).absolutePath(), file.errorString()));
        return QString();
    }
    return file.fileName();
}

} // namespace

QString randomDbPassword()
{
    // sodium_init returns 0 or 1 on success and -1 on failure, so only a negative result stops
    // here.
    if (sodium_init() < 0)
        throw std::runtime_error("the random number source cannot start");
    QString password;
    for (int i = 0; i < kDbPasswordLetters; ++i)
        password += QChar(u'A' + char16_t(randombytes_uniform(26)));
    return password;
}

bool makeDatabase(const QString& path, const QString& password, const QString& adminPassword, QString* error,
                  const SetupStepHook& beforeCommit)
{
    // Checked before a temporary file is made, so an existing database is never touched.
    if (QFileInfo::exists(path))
        return refuseExisting(path, error);
    const QString temporary = makeTemporaryFile(path, error);
    if (temporary.isEmpty())
        return false;
    try {
        fillDatabase(temporary, password, adminPassword, beforeCommit);
    } catch (const std::exception& e) {
        removeTemporary(temporary);
        // A database::Error gives its own text(); any other exception gives what().
        const QString reason = dynamic_cast<const database::Error*>(&e)
                                   ? static_cast<const database::Error&>(e).text()
                                   : QString::fromUtf8(e.what());
        return fail(error, QStringLiteral("cannot make \"%1\": %2").arg(path, reason));
    }
    // QFile::rename does not replace an existing file, so a file that appeared at path during the
    // fill makes this fail and the temporary is removed.
    if (!QFile::rename(temporary, path)) {
        removeTemporary(temporary);
        return fail(error, QStringLiteral("cannot put the new database at \"%1\"").arg(path));
    }
    return true;
}

bool writeDbPasswordFile(const QString& folder, const QString& password, QString* error)
{
    QSaveFile file(QDir(folder).filePath(kDbPasswordFileName));
    // QSaveFile writes to a temporary file and replaces the target on commit. Owner-only
    // permissions are set before the password is written, and any failing step gives the file's
    // error text.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(password.toUtf8()) < 0 || !file.commit())
        return fail(error, QStringLiteral("cannot write \"%1\": %2").arg(file.fileName(), file.errorString()));
    return true;
}

bool installDatabase(const QString& folder, const QString& adminPassword, QString* error,
                     const SetupStepHook& afterKeyWritten, const SetupStepHook& beforeCommit)
{
    const QString path = QDir(folder).filePath(kDatabaseFileName);
    if (const QString refusal = refusalIn(folder); !refusal.isEmpty())
        return fail(error, refusal);
    // Leftover temporaries are removed only after refusalIn found nothing to keep.
    removeLeftoverTemporaries(path);
    // An existing password file is kept: a database of an earlier run may still need it.
    const QString keyPath = QDir(folder).filePath(kDbPasswordFileName);
    const bool keyKept = QFileInfo::exists(keyPath);
    // An existing password file is read; an empty result is refused and the file is left in place.
    const QString password = keyKept ? readDbPassword(folder) : randomDbPassword();
    if (password.isEmpty())
        return fail(error, QStringLiteral("\"%1\" holds no database password; it is left as it is").arg(keyPath));
    if (!keyKept && !writeDbPasswordFile(folder, password, error))
        return false;
    bool made = false;
    // Exceptions from the hooks are caught here and reported through error, and the key cleanup
    // below still runs.
    try {
        if (afterKeyWritten)
            afterKeyWritten();
        made = makeDatabase(path, password, adminPassword, error, beforeCommit);
    } catch (const std::exception& e) {
        fail(error, QString::fromUtf8(e.what()));
    }
    if (!made && !keyKept)
        QFile::remove(keyPath); // no database needs it
    return made;
}

} // namespace quillmark::setup
