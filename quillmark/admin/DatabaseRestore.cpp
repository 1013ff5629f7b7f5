#include "quillmark/admin/DatabaseRestore.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/database/Recordset.h"
#include "quillmark/admin/OperatorRights.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/ShippedSchema.h"
#include "quillmark/common/mDateBase.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

namespace quillmark {
namespace {

// Every table of the shipped schema with its columns, read from its CREATE TABLE statements.
QMap<QString, QStringList> shippedSchema()
{
    const QString sql = shippedSchemaSql();
    QMap<QString, QStringList> tables;
    static const QRegularExpression table(QStringLiteral(R"re(CREATE TABLE "(\w+)" \((.*?)\);)re"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(QStringLiteral(R"re(^\s*"(\w+)")re"), QRegularExpression::MultilineOption);
    for (auto found = table.globalMatch(sql); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        QStringList columns;
        for (auto each = column.globalMatch(match.captured(2)); each.hasNext();)
            columns.append(each.next().captured(1));
        tables.insert(match.captured(1), columns);
    }
    return tables;
}

void putBack(const QString& aside, const QString& livePath)
{
    database::renameFile(aside, livePath);
    OpenDbConnection(livePath);
}

} // namespace

QString backupRefusal(database::Connection& candidate)
{
    const QMap<QString, QStringList> schema = shippedSchema();
    if (schema.isEmpty())
        return QStringLiteral("the shipped schema cannot be read");
    for (auto table = schema.cbegin(); table != schema.cend(); ++table) {
        if (!candidate.tableNames().contains(table.key(), Qt::CaseInsensitive))
            return QStringLiteral("table %1 is missing").arg(table.key());
        database::Recordset columns;
        columns.open(candidate, QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(table.key()));
        for (const QString& name : table.value())
            if (!columns.hasField(name))
                return QStringLiteral("column %1.%2 is missing").arg(table.key(), name);
    }
    database::Recordset administrator;
    administrator.open(candidate, QStringLiteral("SELECT ID FROM \"User\" WHERE UserName = ?"), {kAdministrator});
    if (administrator.eof())
        return QStringLiteral("the operator %1 is missing").arg(kAdministrator);
    return QString();
}

void restoreDatabase(const QString& backupPath, const QString& livePath)
{
    const QString copy = database::copyFileToTemporary(backupPath, QFileInfo(livePath).absolutePath());
    QString refusal;
    try {
        database::Connection candidate;
        candidate.open(copy, DbPassword.toUtf8());
        database::requireIntegrity(candidate);
        refusal = backupRefusal(candidate);
    } catch (const database::Error& error) {
        refusal = error.text();
    }
    if (!refusal.isEmpty()) {
        database::removeFile(copy);
        throw database::CopyError(QStringLiteral("\"%1\" is no backup of this installation: %2").arg(backupPath, refusal),
                                  kRefusedBackupError);
    }

    closeSharedRecordset();
    if (SharedConnection)
        SharedConnection->close();
    const QString aside = livePath + QStringLiteral(".before-restore");
    try {
        database::renameFile(livePath, aside);
    } catch (...) {
        database::removeFile(copy);
        throw;
    }
    try {
        database::renameFile(copy, livePath);
    } catch (...) {
        database::removeFile(copy);
        putBack(aside, livePath);
        throw;
    }
    try {
        OpenDbConnection(livePath);
    } catch (const database::Error& error) {
        database::removeFile(livePath);
        putBack(aside, livePath);
        throw database::CopyError(error.text(), 0);
    }
    database::removeFile(aside);
}

} // namespace quillmark
