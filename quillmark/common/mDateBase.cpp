#include "quillmark/common/mDateBase.h"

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

void OpenDbConnection(const QString& path)
{
    ConnectionStringHead = QStringLiteral("Provider=SQLCipher;Data Source=") + path;
    if (!SharedConnection)
        SharedConnection = std::make_unique<database::Connection>();
    if (SharedConnection->isOpen())
        SharedConnection->close();
    SharedConnection->open(path, DbPassword.toUtf8());
}

} // namespace quillmark
