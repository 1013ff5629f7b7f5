#pragma once
// What the exporting windows share: the folder picker (BrowseExportDir), the pace of their long
// loops (LoopYield), the checks on names and target files, and the failure they report.
#include "quillmark/common/BrowseExportDir.h"
#include "quillmark/common/LoopYield.h"

#include <QString>
#include <cerrno>

class QWidget;
namespace workbook {
class Workbook;
}

namespace quillmark {

// ExportDir with one trailing "/".
QString exportFolder();

// True when text may stand in a file name as a part of it: no path separator, no "..", no
// control character, no leading ":".
bool isPlainNamePart(const QString& text);

// True when a file exists at path that must not be replaced: a folder, or a file marked read-only.
bool refusesReplacing(const QString& path);

// The code of a failure the database layer reports (as text only): SQLite's generic error.
constexpr int kSqliteError = 1;

// A failed step of an export: the failing layer's number (errno, SQLite code) and its text, which
// the user is shown.
struct ExportFailure
{
    int code = 0;
    QString description;
};

// A value a writer refuses: the field it was given for and why ("含有…").
struct RefusedValue
{
    QString field;
    QString reason;
};

// "发票（代码…，号码…）", how a refusal names an invoice.
QString invoiceName(const QString& code, const QString& number);

// Runs write, turning a RefusedValue into the export's failure, which names the record by
// recordName() + "的" + the field + the reason. recordName is called only then.
template <class Write, class RecordName>
void writeRecord(Write write, RecordName recordName)
{
    try {
        write();
    } catch (const RefusedValue& refused) {
        throw ExportFailure{EILSEQ, recordName() + QStringLiteral("的") + refused.field + refused.reason};
    }
}

// Throws the workbook's failure: a refused cell named by its row and column (EILSEQ), otherwise the
// file's reason.
[[noreturn]] void failWorkbook(const workbook::Workbook& book);

// The message of a failed file export: "导出失败！", then the reason on a second line (the refused
// value, or the file's failure with the system's error).
QString exportFailedMessage(const ExportFailure& failure);

} // namespace quillmark
