/*
 * Wraps mDateBase's shared connection and record set, so that each query closes any earlier
 * result, keeps its SQL in StrSql and opens only on an open connection.
 */
#include "quillmark/common/SharedQuery.h"

#include "platform/database/DatabaseError.h"
#include "quillmark/common/mDateBase.h"

namespace quillmark {

database::Connection& openSharedConnection()
{
    if (!SharedConnection || !SharedConnection->isOpen())
        throw database::Error(QStringLiteral("数据库连接未打开"));
    return *SharedConnection;
}

database::Recordset& reopenSharedRecordset(const QString& sql, const QVariantList& values)
{
    if (!SharedRecordset)
        SharedRecordset = std::make_unique<database::Recordset>();
    // The set is reused, so it is closed first; StrSql is set before open, so it holds the SQL
    // even when open throws.
    closeSharedRecordset();
    StrSql = sql;
    SharedRecordset->open(openSharedConnection(), StrSql, values);
    return *SharedRecordset;
}

void closeSharedRecordset()
{
    if (SharedRecordset && SharedRecordset->isOpen())
        SharedRecordset->close();
}

void closeSharedDatabase()
{
    closeSharedRecordset();
    if (SharedConnection)
        SharedConnection->close();
}

} // namespace quillmark
