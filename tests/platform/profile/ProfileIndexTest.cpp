// The keyed view answers every lookup as the profile file itself does.
#include "tests/support/FileBytes.h"
#include "platform/profile/ProfileIndex.h"

#include "platform/codepage/Gbk.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Written in GBK below. [Page] and [PAGE] share a name; [empty] has no keys.
const char* const kIndexedFile = "orphan=before any section\n"
                                 "[Page]\n"
                                 "  Width =  11906  \n"
                                 "width=second key of the name\n"
                                 "bare\n"
                                 "; Height=comment\n"
                                 "Path=a=b\n"
                                 "[页面Σ]\n"
                                 "键=值\n"
                                 "[PAGE]\n"
                                 "width=duplicate section\n"
                                 "only=in the duplicate section\n"
                                 "[empty]\n";

// For each lookup, the index must agree with file.value and with the expected result.
TEST(ProfileIndex, AnswersEveryLookupAsTheFileDoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("index.ini"));
    testing_support::writeFileBytes(path, gbk::encode(u8(kIndexedFile)));
    const profile::ProfileFile file(path);
    // The index is built from the already loaded file, not from the path.
    const profile::ProfileIndex index(file);

    struct Case
    {
        const char* section;
        const char* key;
        std::optional<const char*> expected;
    };
    const Case cases[] = {
        {"Page", "Width", "11906"},
        {"page", "WIDTH", "11906"},        // the first key of a name in the first section of it
        {" pAGE\t", " width ", "11906"},   // blanks around names ignored
        {"Page", "bare", ""},
        {"Page", "Path", "a=b"},
        {"Page", "Height", std::nullopt},  // a comment
        {"page", "only", std::nullopt},    // only in a later section of the same name
        {"页面σ", "键", "值"},             // case beyond ASCII
        {"empty", "anything", std::nullopt},
        {"", "orphan", std::nullopt},
        {"missing", "Width", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto value = index.value(u8(c.section), u8(c.key));
        // Compared with ProfileFile's own answer, so the two lookups can never drift apart
        // unnoticed.
        EXPECT_EQ(value, file.value(u8(c.section), u8(c.key))) << c.section << "/" << c.key;
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.section << "/" << c.key;
        if (value) {
            EXPECT_EQ(*value, u8(*c.expected)) << c.section << "/" << c.key;
        }
    }
    EXPECT_EQ(index.sectionCount(), file.sections().size());
    // There are three sections, Page, 页面Σ and empty: the later [PAGE] is not counted again, and
    // the section without keys still is.
    EXPECT_EQ(index.sectionCount(), 3);
}

} // namespace
