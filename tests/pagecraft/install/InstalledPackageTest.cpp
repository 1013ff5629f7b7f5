// Installs the library into a prefix inside the build tree, builds the host program of host/ against
// the installed package with CMake, runs it and reads back the page image it wrote.
#include "InstallSetup.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Runs a program to its end (no time limit); the failure message carries its output.
::testing::AssertionResult run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ::testing::AssertionFailure() << program.toStdString() << ' '
                                             << arguments.join(u' ').toStdString() << " failed:\n"
                                             << process.readAll().toStdString();
    return ::testing::AssertionSuccess();
}

TEST(InstalledPackage, AHostOutsideTheTreeWritesAPageImage)
{
    const QString cmake = QStringLiteral(SETUP_CMAKE_COMMAND);
    QDir work(QStringLiteral(SETUP_WORK_DIR));
    ASSERT_TRUE(work.removeRecursively());
    ASSERT_TRUE(work.mkpath(QStringLiteral("pages")));
    const QString prefix = work.filePath(QStringLiteral("prefix"));
    const QString hostBuild = work.filePath(QStringLiteral("host-build"));
    const QString pages = work.filePath(QStringLiteral("pages"));

    ASSERT_TRUE(run(cmake, {QStringLiteral("--install"), QStringLiteral(SETUP_BUILD_DIR), QStringLiteral("--prefix"),
                            prefix}));
    // The host is built with the compiler and the instrumentation of this build.
    ASSERT_TRUE(run(cmake, {QStringLiteral("-S"), QStringLiteral(SETUP_HOST_SOURCE_DIR), QStringLiteral("-B"), hostBuild,
                            QStringLiteral("-G"), QStringLiteral(SETUP_GENERATOR),
                            QStringLiteral("-DCMAKE_PREFIX_PATH=") + prefix,
                            QStringLiteral("-DCMAKE_CXX_COMPILER=" SETUP_CXX_COMPILER),
                            QStringLiteral("-DCMAKE_CXX_FLAGS=" SETUP_COMPILE_OPTIONS),
                            QStringLiteral("-DCMAKE_EXE_LINKER_FLAGS=" SETUP_LINK_OPTIONS)}));
    ASSERT_TRUE(run(cmake, {QStringLiteral("--build"), hostBuild}));
    ASSERT_TRUE(run(QDir(hostBuild).filePath(QStringLiteral("pagecraft_host")), {pages}));

    const QImage page(QDir(pages).filePath(QStringLiteral("1_1.jpg")), "JPEG");
    ASSERT_FALSE(page.isNull());
    // An A4 page at scale 1 in the picture box's resolution, with the grid's ruling drawn on it.
    const double pixelsPerTwip = QWidget().logicalDpiX() / 1440.0;
    EXPECT_EQ(page.size(), QSize(qRound(11906 * pixelsPerTwip), qRound(16838 * pixelsPerTwip)));
    bool hasInk = false;
    for (int y = 0; y < page.height() && !hasInk; ++y)
        for (int x = 0; x < page.width() && !hasInk; ++x)
            hasInk = qGray(page.pixel(x, y)) < 96;
    EXPECT_TRUE(hasInk);
}

} // namespace
