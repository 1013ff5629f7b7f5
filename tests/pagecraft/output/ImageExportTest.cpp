// Page images: file names, formats, pixel sizes, a few pixels, refused prefixes and arguments, a
// failed write and a link at a file's name.
#include "OutputFixtures.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

// Each test gets a fresh temporary folder, a picture box whose resolution sets the pixel size, and
// scripted messages that record what would be shown to the user.
class ImageExport : public ::testing::Test
{
protected:
    // Only plain files, sorted by name, so expected lists compare in a fixed order and folders a
    // test creates are not counted.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir folder;
    QWidget pictureBox; // 96 dots per inch: 15 twips a pixel
    testing_support::ScriptedMessages messages;
};

// One naming case: a single part (page, cut page) as the whole range, whether a bitmap is asked
// for, the prefix, and the one file and image format expected.
struct NameCase
{
    const char* name;
    int page;
    int cutpage;
    bool isBmp;
    const char* prefix;
    const char* file;
    const char* format;
};

class ImageNames : public ImageExport, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(ImageNames, eachPartIsOneFileNamedByPrefixPageAndCutPage)
{
    const NameCase& c = GetParam();
    auto report = fixtures::report({3, 100, 3000}, 4300, 4000); // 15 pages of 3 cut pages
    // From and to are the same part, so exactly one file may appear in the folder.
    ASSERT_TRUE(report->Export2Jpg(folder.path(), &pictureBox, c.page, c.cutpage, c.page, c.cutpage, 1.0f,
                                   c.isBmp, QString::fromUtf8(c.prefix)));
    EXPECT_EQ(files(), QStringList{QString::fromUtf8(c.file)});
    // Joined by hand: QDir::filePath would take ":x…" for a resource path.
    QImageReader reader(folder.path() + u'/' + QString::fromUtf8(c.file));
    // The format QImageReader detects for the written file, so a wrong encoder behind a correct
    // extension still fails.
    EXPECT_EQ(reader.format(), QByteArray(c.format));
}

// Each case's name field becomes its test name; the colon cases check that ':' at the start or
// inside a prefix is written as a plain name.
INSTANTIATE_TEST_SUITE_P(Names, ImageNames,
                         ::testing::Values(NameCase{"jpeg", 3, 2, false, "rep", "rep3_2.jpg", "jpeg"},
                                           NameCase{"bitmap", 3, 2, true, "rep", "rep3_2.bmp", "bmp"},
                                           NameCase{"noPrefix", 10, 1, false, "", "10_1.jpg", "jpeg"},
                                           NameCase{"chinesePrefix", 1, 3, false, "报表-", "报表-1_3.jpg", "jpeg"},
                                           NameCase{"colonPrefix", 2, 1, false, ":x", ":x2_1.jpg", "jpeg"},
                                           NameCase{"colonInside", 1, 1, true, "a:b", "a:b1_1.bmp", "bmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The quantisation tables of a baseline JPEG file: every value is 1 only at quality 100.
QList<int> jpegQuantisationValues(const QByteArray& jpeg)
{
    QList<int> values;
    // Walks marker segments after the two-byte start marker: each is 0xFF, a marker byte and a
    // big-endian length that counts its own two bytes but not the marker. One 8-bit table gives
    // length 67 (2 + 1 + 64), so the next segment starts 69 bytes on.
    for (qsizetype at = 2; at + 4 <= jpeg.size();) {
        // Anything that is not a marker ends the walk and keeps the values found so far.
        if (quint8(jpeg[at]) != 0xFF)
            break;
        const int marker = quint8(jpeg[at + 1]);
        const int length = quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]);
        if (marker == 0xDA) // the image data follows
            break;
        if (marker == 0xDB) {
            // A segment may hold several tables. Each starts with a byte whose high nibble, when
            // non-zero, marks 16-bit entries, and each has 64 entries.
            for (qsizetype i = at + 4; i < at + 2 + length;) {
                const bool wide = quint8(jpeg[i]) >> 4;
                ++i;
                for (int n = 0; n < 64; ++n, i += wide ? 2 : 1)
                    values << (wide ? quint8(jpeg[i]) << 8 | quint8(jpeg[i + 1]) : quint8(jpeg[i]));
            }
        }
        at += 2 + length;
    }
    return values;
}

TEST_F(ImageExport, jpegFilesAreEncodedAtQuality100)
{
    auto report = fixtures::report({3, 10, 3000}, 4300, 4000);
    ASSERT_TRUE(report->Export2Jpg(folder.path(), &pictureBox, 1, 1, 1, 1, 1.0f));
    QFile file(QDir(folder.path()).filePath(QStringLiteral("1_1.jpg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<int> values = jpegQuantisationValues(file.readAll());
    // At least one whole table must be found, so the all-ones check cannot pass on an empty list.
    ASSERT_GE(values.size(), 64);
    EXPECT_EQ(values.count(1), values.size());
}

TEST_F(ImageExport, aRangeWritesItsPartsOnly)
{
    auto report = fixtures::report({3, 10, 3000}, 4300, 4000); // 2 pages of 3 cut pages
    // Cut limits bind only the first and last page: page 1 runs from cut page 2 to its last (3),
    // and page 2 stops at cut page 1.
    ASSERT_TRUE(report->Export2Jpg(folder.path(), &pictureBox, 1, 2, 2, 1, 1.0f, true));
    EXPECT_EQ(files(), (QStringList{"1_2.bmp", "1_3.bmp", "2_1.bmp"}));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ImageExport, theImageIsThePageAtTheScaleWithTheTableDrawnOnWhite)
{
    auto report = fixtures::report({3, 20, 3000}, 11906, 16838);
    // Bitmap output is lossless, so the exact white and dark pixel checks below are not blurred by
    // JPEG.
    ASSERT_TRUE(report->Export2Jpg(folder.path(), &pictureBox, 1, 1, 1, 1, 0.5f, true));
    const QImage image(QDir(folder.path()).filePath(QStringLiteral("1_1.bmp")));
    // 5953 x 8419 twips at 15 twips a pixel.
    EXPECT_EQ(image.size(), QSize(397, 561));
    // Both far corners stay white: the page is filled white first and the table reaches neither.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(396, 560), QColor(Qt::white));
    // The table's top-left corner lies at the 2 mm margins: 56.7 twips, pixel 3 or 4.
    int darkest = 255;
    // The line may fall on pixel 3 or 4 in either direction, so the darkest of the 2 by 2 block is
    // taken.
    for (int x = 3; x <= 4; ++x)
        for (int y = 3; y <= 4; ++y)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    EXPECT_LT(darkest, 128);
    // Pixel (1,1) lies inside the margin and must stay pure white.
    EXPECT_EQ(qGray(image.pixel(1, 1)), 255);
}

TEST_F(ImageExport, anExistingFileIsReplaced)
{
    auto report = fixtures::report({3, 10, 3000}, 4300, 4000);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("1_1.jpg"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Three bytes that are no image; after the export the file must load as one.
    old.write("old");
    old.close();
    ASSERT_TRUE(report->Export2Jpg(folder.path(), &pictureBox, 1, 1, 1, 1, 1.0f));
    EXPECT_FALSE(QImage(path).isNull());
}

TEST_F(ImageExport, refusedArgumentsWriteNothingAndSayNothing)
{
    auto report = fixtures::report({3, 10, 3000}, 4300, 4000); // 2 pages
    // Prefixes with path separators, a parent reference, C0 controls, DEL and C1 controls are each
    // refused on their own call.
    for (const char* prefix : {"../up", "a/b", "a\\b", "..", "tab\there", "line\nbreak", "bell\x07", "del\x7f",
                               "next\u0085line", "c1\u0080", "c1\u009f"})
        EXPECT_FALSE(report->Export2Jpg(folder.path(), &pictureBox, 1, 1, 1, 1, 1.0f, false, QString::fromUtf8(prefix)))
            << prefix;
    // Scales 0.05 and 6 are outside the accepted range; a range past page 2, page 0 and a null
    // picture box are refused as well.
    EXPECT_FALSE(report->Export2Jpg(folder.path(), &pictureBox, 1, 1, 1, 1, 0.05f));
    EXPECT_FALSE(report->Export2Jpg(folder.path(), &pictureBox, 1, 1, 1, 1, 6.0f));
    EXPECT_FALSE(report->Export2Jpg(folder.path(), &pictureBox, 1, 1, 3, 1, 1.0f));
    EXPECT_FALSE(report->Export2Jpg(folder.path(), &pictureBox, 0, 1, 1, 1, 1.0f));
    EXPECT_FALSE(report->Export2Jpg(folder.path(), nullptr, 1, 1, 1, 1, 1.0f));
    // A report with no grid, and one attached but never computed, also write nothing.
    Report empty;
    EXPECT_FALSE(empty.Export2Jpg(folder.path(), &pictureBox, 1, 1, 1, 1, 1.0f));
    Report uncomputed; // attached, but its pages never computed
    const auto host = fixtures::grid({3, 10, 3000});
    ASSERT_TRUE(uncomputed.AttachFlexGrid(host.get()));
    EXPECT_FALSE(uncomputed.Export2Jpg(folder.path(), &pictureBox, 1, 1, 1, 1, 1.0f));
    // Refusals leave the folder with no files or folders and raise no message, unlike the write
    // failures below.
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ImageExport, aFileThatCannotBeWrittenEndsTheExportThereAndKeepsTheFilesBefore)
{
    auto report = fixtures::report({3, 10, 3000}, 4300, 4000); // 3 cut pages
    // A folder holding the name 1_2.jpg makes the second part impossible to write.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("1_2.jpg")));
    EXPECT_FALSE(report->Export2Jpg(folder.path(), &pictureBox, 1, 1, 1, 3, 1.0f));
    // The part written before the failure stays, the later part never appears, and the single
    // message names the failing file.
    EXPECT_EQ(files(), QStringList{"1_1.jpg"});
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("1_2.jpg")));
}

// A link at a part's name, to a file outside or dangling, ends the export there with the file's
// name and the reason; nothing is written through the link.
TEST_F(ImageExport, aLinkAtAPartsNameIsRefusedAndNothingIsWrittenThroughIt)
{
    auto report = fixtures::report({3, 10, 3000}, 4300, 4000); // 3 cut pages
    QTemporaryDir outside;
    const QString kept = outside.filePath(QStringLiteral("kept.jpg"));
    testing_support::writeFileBytes(kept, "outside");
    const QString link = folder.filePath(QStringLiteral("1_2.jpg"));
    // Two passes: a link to an existing outside file, then a dangling link to a file not yet made.
    // Each pass clears the messages and remakes the link, so it is checked alone.
    for (const QString& pointsAt : {kept, outside.filePath(QStringLiteral("made.jpg"))}) {
        messages.clear();
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(pointsAt, link));
        EXPECT_FALSE(report->Export2Jpg(folder.path(), &pictureBox, 1, 1, 1, 3, 1.0f));
        // Exactly one message: the link's path, a colon and a fixed reason text.
        EXPECT_EQ(messages.texts(), QStringList{link + QStringLiteral(": 该名称已是一个链接")});
        // The link itself is left pointing where it did.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), pointsAt);
    }
    // The outside file keeps its bytes and made.jpg is never created, so nothing passed through
    // either link.
    EXPECT_EQ(testing_support::readFileBytes(kept), "outside");
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"kept.jpg"});
    EXPECT_EQ(files(), QStringList{"1_1.jpg"});
}

TEST_F(ImageExport, aFolderThatDoesNotExistFailsWithAMessageAndKeepsTheCurrentDirectory)
{
    auto report = fixtures::report({3, 10, 3000}, 4300, 4000);
    const QString before = QDir::currentPath();
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("missing"));
    // The first file of the range cannot be written into a missing folder, so the message names
    // 1_1.jpg.
    EXPECT_FALSE(report->Export2Jpg(missing, &pictureBox, 1, 1, 2, 3, 1.0f));
    ASSERT_EQ(messages.messages().size(), 1);
    // The message has the library's title, no icon and only an OK button.
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Pagecraft"));
    EXPECT_EQ(messages.messages()[0].icon, services::MessageIcon::None);
    EXPECT_EQ(messages.messages()[0].buttons, services::MessageButtons::Ok);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("1_1.jpg")));
    // The export does not create the folder it was given.
    EXPECT_FALSE(QDir(missing).exists());
    // The process working directory is the same after the failed export.
    EXPECT_EQ(QDir::currentPath(), before);
}

} // namespace
