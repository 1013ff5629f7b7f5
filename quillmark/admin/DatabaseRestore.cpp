#include "quillmark/admin/DatabaseRestore.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/database/FileHolders.h"
#include "platform/database/Recordset.h"
#include "platform/database/Statement.h"
#include "quillmark/admin/OperatorRights.h"
#include "quillmark/common/DatabaseRecovery.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/ShippedSchema.h"
#include "quillmark/common/mDateBase.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>

namespace quillmark {
namespace {

using database::SchemaObject;

std::optional<SchemaObject> findObject(const QList<SchemaObject>& objects, const QString& type, const QString& name)
{
    const auto found = std::find_if(objects.cbegin(), objects.cend(),
                                    [&](const SchemaObject& object) { return object.type == type && object.name == name; });
    return found == objects.cend() ? std::nullopt : std::optional<SchemaObject>(*found);
}

// A schema object as a refusal names it: "表“FPZL”".
QString named(const SchemaObject& object)
{
    static const QHash<QString, QString> kinds = {{QStringLiteral("table"), QStringLiteral("表")},
                                                  {QStringLiteral("index"), QStringLiteral("索引")},
                                                  {QStringLiteral("view"), QStringLiteral("视图")},
                                                  {QStringLiteral("trigger"), QStringLiteral("触发器")}};
    return QStringLiteral("%1“%2”").arg(kinds.value(object.type, object.type), object.name);
}

// The first object of the candidate's schema that is missing, changed or not the program's; ""
// when the schemas are alike. Tables come first, so a missing table is named rather than its index.
QString schemaDifference(database::Connection& candidate, const QList<SchemaObject>& shipped)
{
    const QList<SchemaObject> found = database::schemaObjects(candidate);
    for (const char* type : {"table", "index", "view", "trigger"}) {
        for (const SchemaObject& expected : shipped) {
            if (expected.type != QLatin1String(type))
                continue;
            const std::optional<SchemaObject> actual = findObject(found, expected.type, expected.name);
            if (!actual)
                return QStringLiteral("缺少") + named(expected);
            if (actual->table != expected.table || actual->sql != expected.sql)
                return named(expected) + QStringLiteral("与程序的不同");
        }
    }
    for (const SchemaObject& actual : found)
        if (!findObject(shipped, actual.type, actual.name))
            return named(actual) + QStringLiteral("不是程序自带的");
    return QString();
}

// The first table whose autonumber cannot give another value: its sequence or its highest key
// stands at the largest integer, and SQLite fails every insert ("database or disk is full"). Only
// AUTOINCREMENT tables are concerned; SQLite finds a free key for any other table. "" when none.
QString exhaustedAutonumber(database::Connection& candidate, const QList<SchemaObject>& shipped)
{
    for (const SchemaObject& table : shipped) {
        if (table.type != QLatin1String("table") || !table.sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
            continue;
        database::Recordset last;
        last.open(candidate,
                  QStringLiteral("SELECT max(coalesce((SELECT max(CAST(seq AS INTEGER)) FROM sqlite_sequence WHERE name = ?), 0), "
                                 "coalesce((SELECT max(rowid) FROM %1), 0)) >= 9223372036854775807")
                      .arg(database::quoteIdentifier(table.name)),
                  {table.name});
        if (last.value(0).toLongLong() != 0)
            return QStringLiteral("表“%1”的自动编号已到最大值，不能再添加记录").arg(table.name);
    }
    return QString();
}

[[noreturn]] void refuse(const QString& backupPath, const QString& reason)
{
    throw database::CopyError(QStringLiteral("“%1”不是本程序可以恢复的备份：%2").arg(backupPath, reason), kRefusedBackupError);
}

// Throws error as a CopyError with its errno when the system failed and not the file (a failing
// or full disk): that is no refusal.
void throwIfSystemFailed(const database::Error& error)
{
    if (error.systemError() != 0)
        throw database::CopyError(error.text(), error.systemError());
}

// Why the copy is no backup of this installation, once the shipped indexes that a backup of an
// earlier build lacks are added to it; "" when it is one. A failure of the disk while the copy is
// opened, read or written throws CopyError with its errno.
QString copyRefusal(const QString& copyPath)
{
    try {
        database::Connection candidate;
        candidate.open(copyPath, DbPassword.toUtf8());
        QString indexFailure;
        try {
            addMissingShippedIndexes(candidate);
        } catch (const database::Error& error) {
            throwIfSystemFailed(error);
            indexFailure = error.text(); // a table the index needs is missing or changed: named below
        }
        const QString refusal = backupRefusal(candidate);
        return refusal.isEmpty() ? indexFailure : refusal;
    } catch (const database::CopyError&) {
        throw;
    } catch (const database::Error& error) {
        throwIfSystemFailed(error);
        return error.text();
    }
}

// The backup's pages copied beside the live file and checked; throws CopyError.
database::TemporaryCopy checkedCopy(const QString& backupPath, const QString& livePath)
{
    std::optional<database::TemporaryCopy> copy;
    try {
        copy.emplace(database::copyToTemporary(backupPath, DbPassword.toUtf8(), QFileInfo(livePath).absolutePath()));
    } catch (const database::CopyError& error) {
        if (error.systemError() != 0)
            throw;
        refuse(backupPath, error.text()); // damaged, truncated, another key, no database
    }
    if (const QString refusal = copyRefusal(copy->path()); !refusal.isEmpty())
        refuse(backupPath, refusal);
    return std::move(*copy);
}

// Gives the old file its second name; a failure leaves no second name behind.
void keepOldFile(const QString& livePath, const QString& aside)
{
    try {
        database::linkFile(livePath, aside);
    } catch (const database::CopyError&) {
        database::removeFile(aside);
        throw;
    }
}

// After the new file failed to open (newFileFailure): the old one goes back in place and is
// reopened. Throws the new file's failure, or why the old one could not be put back.
[[noreturn]] void putOldFileBack(const QString& livePath, const database::Error& newFileFailure)
{
    try {
        putKeptDatabaseBack(livePath);
    } catch (const database::CopyError& error) {
        throw database::CopyError(QStringLiteral("恢复后的数据库无法打开（%1），原数据库也未能放回：%2")
                                      .arg(newFileFailure.text(), error.text()),
                                  error.systemError());
    }
    try {
        OpenDbConnection(livePath);
    } catch (const database::Error&) {
        // The caller reopens after any failure; the reason reported is the new file's.
    }
    throw database::CopyError(newFileFailure.text(), newFileFailure.systemError());
}

// Puts the checked copy over the live file in one step, keeping the old file under a second name
// until the new one is open. Once the new file is in place, the second name is never removed on a
// failure: the next start's recovery decides about it. The other programs that opened the old
// file after the lock looked for them still have it open: they are named in the result, which
// also says when they could not be looked for.
PlacedFile install(database::TemporaryCopy& copy, const QString& livePath, database::ExclusiveLock& lock)
{
    closeSharedDatabase();
    const QString aside = beforeRestorePath(livePath);
    keepOldFile(livePath, aside);
    PlacedFile placed;
    try {
        copy.renameOver(livePath);
    } catch (const database::UnconfirmedError& error) {
        placed.notConfirmed = error.text(); // the new file is in place
    } catch (...) {
        database::removeFile(aside);
        throw;
    }
    try {
        OpenDbConnection(livePath);
    } catch (const database::Error& error) {
        lock.release(); // the old file may be live again, and the reopen needs it unlocked
        putOldFileBack(livePath, error);
    }
    const std::optional<QList<database::FileHolder>> holders = database::lookForOtherProcessesWithFileOpen(aside);
    placed.oldFileHolders = holders.value_or(QList<database::FileHolder>());
    placed.oldFileHoldersUnknown = !holders;
    if (placed.notConfirmed.isEmpty())
        database::removeFile(aside); // one left behind is removed by the next start's recovery
    return placed;
}

} // namespace

QString backupRefusal(database::Connection& candidate)
{
    const QList<SchemaObject> shipped = database::schemaObjectsOfScript(shippedSchemaSql());
    if (const QString difference = schemaDifference(candidate, shipped); !difference.isEmpty())
        return difference;
    database::Recordset administrator;
    administrator.open(candidate, QStringLiteral("SELECT ID FROM \"User\" WHERE UserName = ?"), {kAdministrator});
    if (administrator.eof())
        return QStringLiteral("缺少操作员“%1”").arg(kAdministrator);
    return exhaustedAutonumber(candidate, shipped);
}

PlacedFile restoreDatabase(const QString& backupPath, const QString& livePath)
{
    recoverDatabaseFolder(livePath);
    database::ExclusiveLock lock(livePath, DbPassword.toUtf8());
    database::TemporaryCopy copy = checkedCopy(backupPath, livePath);
    return install(copy, livePath, lock);
}

} // namespace quillmark
