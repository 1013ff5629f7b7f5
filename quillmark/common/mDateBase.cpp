#include "quillmark/common/mDateBase.h"

#include "platform/database/DatabaseError.h"
#include "quillmark/common/ShippedSchema.h"

#include <QStringList>

namespace quillmark {

QString DbPassword;
QString AppPath;
QString ConnectionStringHead;
QString CurrentUser;
int16_t SelIndex = 0;
std::unique_ptr<database::Connection> SharedConnection;
std::unique_ptr<database::Recordset> SharedRecordset;
QString StrSql;
QString ExportDir;
QString TaxpayerId;
QString TaxpayerName;
QString ExportSubDir;

namespace {

// The tables every database file of the program holds. A file without them is refused at open: an
// empty file, for instance, opens with any password and would fail only at the first lookup.
const QStringList kProgramTables = {
    QStringLiteral("User"),    QStringLiteral("FPZL"),        QStringLiteral("FPDM"),
    QStringLiteral("YJJG"),    QStringLiteral("YJWJM"),       QStringLiteral("Invoice"),
    QStringLiteral("DailyReport"), QStringLiteral("GeneralSales1_1"),
};

void requireProgramTables(database::Connection& connection, const QString& path)
{
    const QStringList tables = connection.tableNames();
    for (const QString& table : kProgramTables) {
        if (!tables.contains(table, Qt::CaseInsensitive))
            throw database::Error(QStringLiteral("无法打开“%1”：该文件不是发票数据库（缺少表%2）")
                                      .arg(path, table));
    }
}

} // namespace

void OpenDbConnection(const QString& path)
{
    ConnectionStringHead = QStringLiteral("Provider=SQLCipher;Data Source=") + path;
    if (!SharedConnection)
        SharedConnection = std::make_unique<database::Connection>();
    if (SharedConnection->isOpen())
        SharedConnection->close();
    SharedConnection->open(path, DbPassword.toUtf8());
    try {
        requireProgramTables(*SharedConnection, path);
        addMissingShippedIndexes(*SharedConnection);
    } catch (...) {
        SharedConnection->close();
        throw;
    }
}

} // namespace quillmark
