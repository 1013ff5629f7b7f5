/*
 * Shared checks and messages for the export windows: where files go, which name parts and target
 * files are acceptable, and how a workbook failure becomes an ExportFailure and then the text
 * shown to the user.
 */
#include "quillmark/queries/ExportSupport.h"

#include "platform/files/FileNames.h"
#include "platform/workbook/Workbook.h"
#include "quillmark/common/mDateBase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmark {

QString exportFolder()
{
    // "/out" becomes "/out/"; "/out/" stays as it is.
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
    const QByteArray bytes = files::encodedPath(path);
    struct stat status;
    // When stat fails, usually because nothing exists at the path yet, there is nothing to refuse.
    if (::stat(bytes.constData(), &status) != 0)
        return false;
    // Refuses a folder, a file without the owner's write bit, or a file the effective user cannot
    // write.
    return S_ISDIR(status.st_mode) || !(status.st_mode & S_IWUSR)
        || ::faccessat(AT_FDCWD, bytes.constData(), W_OK, AT_EACCESS) != 0;
}

QString invoiceName(const QString& code, const QString& number)
{
    return QStringLiteral("发票（代码%1，号码%2）").arg(code, number);
}

void failWorkbook(const workbook::Workbook& book)
{
    // EILSEQ marks a cell the workbook refused; any other workbook failure is EIO.
    throw ExportFailure{book.cellRefused() ? EILSEQ : EIO, book.errorText()};
}

QString exportFailedMessage(const ExportFailure& failure)
{
    const QString failed = QStringLiteral("导出失败！");
    // Without a description, only "导出失败！" is shown.
    return failure.description.isEmpty() ? failed : failed + QStringLiteral("\r\n") + failure.description;
}

} // namespace quillmark
