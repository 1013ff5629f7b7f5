/*
 * Turns a snapshot of the record list into the tax office's XML file and records the export in the
 * database. runVerificationExport first checks that the taxpayer number can name a file. It then
 * looks up each row's type code through the hooks, builds the XML, writes it under exportFileName
 * and finally marks the verification file and its records exported. Each failure stops the run at
 * that step with a message box and false, so a refusal before the write leaves no file and no
 * mark.
 */
#include "quillmark/verification/VerificationExport.h"

#include "platform/database/Connection.h"
#include "platform/files/SafeWrite.h"
#include "platform/database/Transaction.h"
#include "platform/services/MessageService.h"
#include "platform/database/Recordset.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/verification/VerificationXml.h"

#include <QHash>
#include <exception>

namespace quillmark {
namespace {

void inform(QWidget* parent, const QString& text) { services::showMessage(parent, text, kHint); }

} // namespace

QString exportFileName(const QString& taxpayerId, const QDate& exportDay)
{
    // Year and month only, so every export in the same month for one taxpayer gets the same name.
    return taxpayerId + QLatin1Char('_') + exportDay.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".xml");
}

bool usableInFileName(const QString& taxpayerId)
{
    for (const QChar c : taxpayerId) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void markExported(const QString& verificationFile)
{
    // The shared recordset is closed before the transaction opens; commit is reached only when
    // both updates succeed.
    closeSharedRecordset();
    database::Connection& connection = openSharedConnection();
    database::Transaction transaction(connection);
    connection.execute(QStringLiteral("UPDATE YJWJM SET ZT = '1' WHERE YJWJM = ?"), {verificationFile});
    connection.execute(QStringLiteral("UPDATE Invoice SET ZT = '1' WHERE WJM = ?"), {verificationFile});
    transaction.commit();
}

bool runVerificationExport(QWidget* parent, const VerificationSnapshot& snapshot, const QString& folder,
                           const QDate& exportDay, const ExportHooks& hooks)
{
    if (!usableInFileName(snapshot.taxpayerId)) {
        inform(parent, QStringLiteral("纳税人识别号不能用作文件名，无法导出XML文件！"));
        return false;
    }
    QStringList codes;
    codes.reserve(snapshot.rows.size());
    QHash<QString, QString> codeOfType;
    try {
        for (qsizetype i = 0; i < snapshot.rows.size(); ++i) {
            if (hooks.beforeRow)
                hooks.beforeRow(int(i + 1));
            const QString type = snapshot.rows[i].value(ColType).trimmed();
            // Each distinct type name asks hooks.typeCode once; three rows of one type make one
            // lookup.
            auto found = codeOfType.constFind(type);
            if (found == codeOfType.cend())
                found = codeOfType.insert(type, hooks.typeCode(type));
            // An empty code stops the run before anything is built or written.
            if (found->isEmpty()) {
                inform(parent, QStringLiteral("没有找到对应的发票种类代码！"));
                return false;
            }
            codes << *found;
        }
    } catch (const std::exception& failure) {
        inform(parent, QStringLiteral("导出XML文件失败！\n") + QString::fromUtf8(failure.what()));
        return false;
    }

    QByteArray content;
    try {
        content = verificationXml(snapshot.rows, codes);
    } catch (const RefusedRecordValue& refused) {
        inform(parent, QStringLiteral("导出XML文件失败！\n") + refused.message);
        return false;
    }
    const QString name = exportFileName(snapshot.taxpayerId, exportDay);
    const QString reason = files::writeFile(folder, name, content);
    if (!reason.isEmpty()) {
        inform(parent, QStringLiteral("导出XML文件失败！\n%1：%2").arg(files::joinedPath(folder, name), reason));
        return false;
    }
    try {
        // Runs after the write, so a failure here leaves the written file in place and still
        // returns false.
        markExported(snapshot.fileName);
    } catch (const std::exception& failure) {
        inform(parent, QStringLiteral("XML文件已写入，但未能标记为已导出！\n") + QString::fromUtf8(failure.what()));
        return false;
    }
    return true;
}

} // namespace quillmark
