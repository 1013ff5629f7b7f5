/*
 * EndProgram calls an installed handler if one is set. Otherwise it exits the application's event
 * loops with the given code.
 */
#include "quillmark/shell/ProgramEnd.h"

#include <QCoreApplication>

namespace quillmark {
namespace {
std::function<void(int)>& endHandler()
{
    // The function-local static lets setProgramEndHandler and EndProgram share one handler.
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

void EndProgram(int exitCode)
{
    if (endHandler())
        endHandler()(exitCode);
    else
        QCoreApplication::exit(exitCode);
}

void setProgramEndHandler(std::function<void(int)> handler) { endHandler() = std::move(handler); }

} // namespace quillmark
