// Installs the library into a prefix inside the build tree and uses it as an outside host would:
// builds the host program of host/ against the installed package with CMake, runs it and reads back
// the page image it wrote; compiles each installed header on its own (headers/); and looks at the
// libraries the install put under the prefix.
#include "InstallSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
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

// Each test installs into a folder of its own, so tests run side by side do not share a prefix.
class InstalledPackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString testName = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        work = QDir(QDir(QStringLiteral(SETUP_WORK_DIR)).filePath(testName));
        ASSERT_TRUE(work.removeRecursively());
        ASSERT_TRUE(work.mkpath(QStringLiteral(".")));
        prefix = work.filePath(QStringLiteral("prefix"));
        ASSERT_TRUE(run(cmake, {QStringLiteral("--install"), QStringLiteral(SETUP_BUILD_DIR), QStringLiteral("--prefix"),
                                prefix}));
    }

    // Configures and builds a CMake project against the installed package with the compiler and the
    // instrumentation of this build; the project's own CMakeLists sets no C++ standard.
    ::testing::AssertionResult buildAgainstPrefix(const QString& sourceDir, const QString& buildDir) const
    {
        const auto configured = run(cmake, {QStringLiteral("-S"), sourceDir, QStringLiteral("-B"), buildDir,
                                            QStringLiteral("-G"), QStringLiteral(SETUP_GENERATOR),
                                            QStringLiteral("-DCMAKE_PREFIX_PATH=") + prefix,
                                            QStringLiteral("-DCMAKE_CXX_COMPILER=" SETUP_CXX_COMPILER),
                                            QStringLiteral("-DCMAKE_CXX_FLAGS=" SETUP_COMPILE_OPTIONS),
                                            QStringLiteral("-DCMAKE_EXE_LINKER_FLAGS=" SETUP_LINK_OPTIONS)});
        if (!configured)
            return configured;
        return run(cmake, {QStringLiteral("--build"), buildDir});
    }

    const QString cmake = QStringLiteral(SETUP_CMAKE_COMMAND);
    QDir work;
    QString prefix;
};

TEST_F(InstalledPackage, AHostOutsideTheTreeWritesAPageImage)
{
    const QString hostBuild = work.filePath(QStringLiteral("host-build"));
    const QString pages = work.filePath(QStringLiteral("pages"));
    ASSERT_TRUE(work.mkpath(QStringLiteral("pages")));

    ASSERT_TRUE(buildAgainstPrefix(QStringLiteral(SETUP_HOST_SOURCE_DIR), hostBuild));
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

TEST_F(InstalledPackage, EachInstalledHeaderCompilesOnItsOwn)
{
    const QString headersBuild = work.filePath(QStringLiteral("headers-build"));
    ASSERT_TRUE(buildAgainstPrefix(QStringLiteral(SETUP_HEADERS_SOURCE_DIR), headersBuild));

    // One object per installed header: none was left out of the build.
    const QStringList headers =
        QDir(QDir(prefix).filePath(QStringLiteral("include/pagecraft"))).entryList({QStringLiteral("*.h")}, QDir::Files);
    ASSERT_FALSE(headers.isEmpty());
    QStringList objects;
    for (QDirIterator it(headersBuild, {QStringLiteral("*.h.cpp.o")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        objects << it.nextFileInfo().fileName();
    objects.sort();
    QStringList expected;
    for (const QString& header : headers)
        expected << header + QStringLiteral(".cpp.o");
    expected.sort();
    EXPECT_EQ(objects, expected);
}

TEST_F(InstalledPackage, EveryInstalledLibraryIsPagecraftsOwnAndVersioned)
{
    // A versioned name is lib<Pagecraft…>.so.<major> or .so.<major>.<minor>.<patch>; the only other
    // entry allowed is the development link libPagecraft.so that leads to one.
    static const QRegularExpression versioned(QStringLiteral(R"(^libPagecraft\w*\.so\.\d+(\.\d+\.\d+)?$)"));
    const QFileInfoList libraries = QDir(QDir(prefix).filePath(QStringLiteral("lib")))
                                        .entryInfoList({QStringLiteral("*.so*")}, QDir::Files | QDir::System);
    QStringList names;
    for (const QFileInfo& library : libraries) {
        const QString name = library.fileName();
        names << name;
        if (versioned.match(name).hasMatch())
            continue;
        EXPECT_EQ(name, QStringLiteral("libPagecraft.so")) << "unversioned or foreign library installed";
        EXPECT_TRUE(library.isSymLink()) << name.toStdString();
        EXPECT_TRUE(versioned.match(QFileInfo(library.canonicalFilePath()).fileName()).hasMatch())
            << name.toStdString() << " leads to " << library.canonicalFilePath().toStdString();
    }
    EXPECT_TRUE(names.contains(QStringLiteral("libPagecraft.so.1.0.0"))) << names.join(u' ').toStdString();
}

} // namespace
