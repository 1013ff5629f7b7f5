#pragma once
// 导出XML after its window's checks: the tax office's file for a snapshot of the record list,
// written into the chosen folder through files::writeFile (atomically, never through a link), then
// the verification file and its records marked as exported in one transaction. Every outcome is reported in a message box ("提示", information).
#include "quillmark/verification/VerificationSnapshot.h"

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

namespace quillmark {

// The export's name: taxpayer number, "_", the export's year and month, ".xml".
QString exportFileName(const QString& taxpayerId, const QDate& exportDay);

// Whether the taxpayer number can stand in a file name as one path component: no "/", "\", NUL
// or other control character.
bool usableInFileName(const QString& taxpayerId);

// Sets ZT = "1" in the file's row of YJWJM and in its rows of Invoice, all or nothing. Throws
// database::Error.
void markExported(const QString& verificationFile);

struct ExportHooks
{
    // Called before each row with its 1-based number (status text, keeping the window painted).
    std::function<void(int row)> beforeRow;
    // The invoice-type code of a type name; "" when FPZL has none. Asked once per distinct name.
    std::function<QString(const QString& typeName)> typeCode;
};

// Builds, writes and marks; true when the file was written and marked.
bool runVerificationExport(QWidget* parent, const VerificationSnapshot& snapshot, const QString& folder,
                           const QDate& exportDay, const ExportHooks& hooks);

} // namespace quillmark
