// Quillmark starts at its login window; there is no other start routine and no argument.
#include "platform/files/RuntimeFolder.h"
#include "quillmark/shell/ProgramStart.h"

#include <QApplication>

int main(int argc, char** argv)
{
    files::ProvideRuntimeFolder();
    QApplication app(argc, argv);
    quillmark::StartProgram(app);
    const int exitCode = app.exec();
    quillmark::DestroyOpenWindows();
    return exitCode;
}
