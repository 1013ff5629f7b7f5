#pragma once
// What the exporting windows share: the folder picker (BrowseExportDir), the pace of their long
// loops (LoopYield), the checks on names and target files, and the failure they report.
#include "quillmark/common/BrowseExportDir.h"
#include "quillmark/common/LoopYield.h"

#include <QString>

class QWidget;

namespace quillmark {

// ExportDir with one trailing "/".
QString exportFolder();

// True when text may stand in a file name as a part of it: no path separator, no "..", no
// control character, no leading ":".
bool isPlainNamePart(const QString& text);

// True when a file exists at path that must not be replaced: a folder, or a file marked read-only.
bool refusesReplacing(const QString& path);

// A failed step of an export: the failing layer's number (errno, SQLite code) and its text.
struct ExportFailure
{
    int code = 0;
    QString description;
};

} // namespace quillmark
