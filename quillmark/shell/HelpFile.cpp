/*
 * Keeps the registered help-file path in one function-local static, empty until setHelpFile runs.
 */
#include "quillmark/shell/HelpFile.h"

namespace quillmark {
namespace {
QString& registeredHelpFile()
{
    static QString path;
    return path;
}
} // namespace

void setHelpFile(const QString& path) { registeredHelpFile() = path; }

QString helpFile() { return registeredHelpFile(); }

} // namespace quillmark
