#include "quillmark/queries/ExportSupport.h"

#include "platform/workbook/Workbook.h"
#include "quillmark/common/mDateBase.h"

#include <QFileInfo>

namespace quillmark {

QString exportFolder()
{
    return ExportDir.endsWith(QLatin1Char('/')) ? ExportDir : ExportDir + QLatin1Char('/');
}

bool isPlainNamePart(const QString& text)
{
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QLatin1String(".."))
        || text.startsWith(QLatin1Char(':')))
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool refusesReplacing(const QString& path)
{
    const QFileInfo file(path);
    return file.exists() && (file.isDir() || !file.isWritable() || !(file.permissions() & QFile::WriteOwner));
}

QString invoiceName(const QString& code, const QString& number)
{
    return QStringLiteral("发票（代码%1，号码%2）").arg(code, number);
}

void failWorkbook(const workbook::Workbook& book)
{
    throw ExportFailure{book.cellRefused() ? EILSEQ : EIO, book.errorText(), book.cellRefused()};
}

QString exportFailedMessage(const ExportFailure& failure)
{
    const QString failed = QStringLiteral("导出失败！");
    return failure.refusedValue ? failed + QStringLiteral("\r\n") + failure.description : failed;
}

} // namespace quillmark
