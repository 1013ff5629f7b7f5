// The screenshot tool run as the documentation's pictures are retaken: every picture under its own
// name, and nothing written for a group it does not know.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The result of one tool run. exitCode stays -1 after a timeout or a crash, so a check for 0
// fails.
struct ToolRun
{
    int exitCode = -1;
    QString output;
};

// Runs the tool without the virtual PDF printer, so the printed page is left out, and without a
// runtime folder, as from a shell that sets none.
ToolRun runTool(const QStringList& arguments)
{
    // Starts from the whole system environment and removes only the three variables below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With both printer variables gone, the tool leaves out the printed page; the first test
    // checks that it says so.
    environment.remove(QStringLiteral("QM_TEST_PRINTER"));
    environment.remove(QStringLiteral("QM_TEST_PRINT_OUT"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess tool;
    tool.setProcessEnvironment(environment);
    // Merges the channels so the output holds both stdout and stderr, where the usage text and any
    // Qt warning would appear.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(QM_SCREENSHOTS_TOOL), arguments);
    // Waits four minutes at most; on timeout the default ToolRun is returned.
    if (!tool.waitForFinished(240000))
        return {};
    // A crash reports -1 instead of whatever exitCode() holds.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, QString::fromUtf8(tool.readAll())};
}

TEST(ScreenshotsTool, writesEveryPictureOfTheDocsUnderItsName)
{
    QTemporaryDir docs;
    ASSERT_TRUE(docs.isValid());
    // The docs folder is the only argument; the pictures are expected in its screenshots
    // subfolder.
    const ToolRun run = runTool({docs.path()});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const char* const pictures[] = {
        "pagecraft-preview-100.png", "pagecraft-preview-page.png", "pagecraft-preview-two-pages.png",
        "pagecraft-print-dialog.png", "pagecraft-image-dialog.png", "pagecraft-settings-page.png",
        "pagecraft-settings-collection.png", "pagecraft-settings-colheader.png", "pagecraft-settings-content.png",
        "pagecraft-settings-template.png", "pagecraft-text-editor.png", "pagecraft-text-editor-font.png",
        "entry.png", "history.png", "verification-sheet-page1.png",
        "admin-invoice-types.png", "admin-invoice-codes.png", "admin-verification-results.png",
        "admin-operators.png", "admin-add-operator.png", "admin-add-operator-rights.png",
        "admin-operator-rights.png", "admin-password.png", "admin-backup.png", "admin-restore.png",
        "admin-cleanup.png", "print-training.png",
    };
    const QDir shots(docs.filePath(QStringLiteral("screenshots")));
    for (const char* picture : pictures) {
        const QImage image(shots.filePath(QString::fromLatin1(picture)));
        EXPECT_FALSE(image.isNull()) << picture;
        // A width over 100 rules out an empty or tiny capture.
        EXPECT_GT(image.width(), 100) << picture;
    }
    // The 27 names above must be the only files present, so an extra or misnamed picture fails;
    // the actual list is printed on failure.
    EXPECT_EQ(shots.entryList(QDir::Files).size(), qsizetype(std::size(pictures))) << shots.entryList(QDir::Files).join(' ').toStdString();
    // The printed page is reported as not taken, and no file of that name appears.
    EXPECT_TRUE(run.output.contains(QStringLiteral("printing-page.png not taken"))) << run.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(docs.filePath(QStringLiteral("printing-page.png"))));
    // Run without XDG_RUNTIME_DIR, the tool must still not cause Qt's warning about it.
    EXPECT_FALSE(run.output.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << run.output.toStdString();
}

TEST(ScreenshotsTool, anUnknownGroupIsAUsageErrorAndWritesNothing)
{
    QTemporaryDir docs;
    ASSERT_TRUE(docs.isValid());
    const ToolRun run = runTool({docs.path(), QStringLiteral("entry"), QStringLiteral("login")});
    // A usage error exits with 2.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.output.contains(QStringLiteral("usage: screenshots"))) << run.output.toStdString();
    // isEmpty counts every entry, so even the screenshots subfolder must not have been created.
    EXPECT_TRUE(QDir(docs.path()).isEmpty());
}

} // namespace
