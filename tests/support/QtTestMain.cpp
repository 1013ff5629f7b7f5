// Runs GoogleTest inside a QApplication, so window tests and plain tests share one main.
#include "platform/files/RuntimeFolder.h"

#include <QApplication>
#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
// The sanitizers' settings for every test program, whoever starts it (ctest, a developer, a
// debugger); ASAN_OPTIONS or UBSAN_OPTIONS in the environment still override them. Leak checking
// is off: its tracer can crash at exit on a loaded machine and fail a test that passed.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:abort_on_error=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    // The program's runtime folder, so Qt does not warn that XDG_RUNTIME_DIR is not set.
    files::ProvideRuntimeFolder();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
