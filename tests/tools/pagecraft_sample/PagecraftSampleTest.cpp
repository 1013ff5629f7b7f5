// The Pagecraft sample run as the README shows it, from a shell that sets no runtime folder: it
// draws both cut pages and Qt has nothing to warn about.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PagecraftSample, drawsBothCutPagesWithoutARuntimeFolderOfItsOwn)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess sample;
    sample.setProcessEnvironment(environment);
    sample.setProcessChannelMode(QProcess::MergedChannels);
    sample.start(QStringLiteral(QM_PAGECRAFT_SAMPLE), {out.path()});
    ASSERT_TRUE(sample.waitForFinished(240000));
    const QString output = QString::fromUtf8(sample.readAll());
    EXPECT_EQ(sample.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sample.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << output.toStdString();
    for (const char* picture : {"pagecraft-page1-cut1.png", "pagecraft-page1-cut2.png"}) {
        const QImage image(QDir(out.path()).filePath(QString::fromLatin1(picture)));
        EXPECT_FALSE(image.isNull()) << picture;
        EXPECT_GT(image.width(), 100) << picture;
    }
}

} // namespace
