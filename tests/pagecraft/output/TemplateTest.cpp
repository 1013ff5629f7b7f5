// Template files: round trips of the layout and of single text items, the file's sections and
// keys, reading partial and hostile files, and saving over an older template.
#include "tests/support/FileBytes.h"
#include "OutputFixtures.h"
#include "pagecraft/PainterTarget.h"
#include "platform/codepage/Gbk.h"
#include "platform/profile/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

// Builds an item with only stringX set. Every other field keeps the clsText default.
std::shared_ptr<clsText> text(const QString& stringX)
{
    auto item = std::make_shared<clsText>();
    item->stringX = stringX;
    return item;
}

class Template : public ::testing::Test
{
protected:
    // The name may hold a subfolder, as in "shared/layout.txt", which must exist before it is
    // written.
    QString path(const char* name = "layout.txt") const { return dir.filePath(QString::fromLatin1(name)); }

    void writeFile(const QByteArray& content, const char* name = "layout.txt") const
    {
        testing_support::writeFileBytes(path(name), content);
    }

    QByteArray readFile(const char* name = "layout.txt") const
    {
        return testing_support::readFileBytes(path(name));
    }

    // A report of 3 columns on an A4 page with margins 100, 200, 300, 400 and texts under keys.
    std::unique_ptr<Report> sample() const
    {
        auto report = fixtures::report({3, 20, 3000}, 11906, 16838);
        report->SetMargin(100, 200, 300, 400);
        report->Header()->AddText(QStringLiteral("a"), text(QStringLiteral("first")));
        report->Header()->AddText(QStringLiteral("b"), text(QStringLiteral("second")));
        report->Title()->AddText(QStringLiteral("t"), text(QStringLiteral("Page &P")));
        // Saved under the align section as "1"; an item left at its default is saved as "0".
        report->Tail()->AlignMode = tyPage;
        // Saved in the col2 section as merge=True.
        report->Content()->SetMergeCol(2, true);
        // On reading, the column header cell of column 3 takes this width as well.
        report->Content()->GetColText(3)->width = 2500;
        return report;
    }

    QTemporaryDir tmp;
    // Declared after tmp, so the temporary folder already exists when dir is built from its path.
    QDir dir{tmp.path()};
};

TEST_F(Template, aLayoutReadIntoAnotherReportGivesTheSameLayout)
{
    auto saved = sample();
    ASSERT_TRUE(saved->SaveTemplate(path()));

    // The size and orientation here differ from the saved ones, so every page value checked below
    // must come from the file.
    auto read = fixtures::report({3, 20, 3000}, 5000, 5000, Landscape);
    // Set up before the read, so any page computation the read starts is caught.
    QSignalSpy computed(read.get(), &Report::InitProgress);
    ASSERT_TRUE(read->ReadTemplate(path()));
    EXPECT_EQ(read->width(), 11906);
    EXPECT_EQ(read->height(), 16838);
    EXPECT_EQ(read->orient(), Portrait);
    EXPECT_EQ(read->LeftMargin(), 100);
    EXPECT_EQ(read->TopMargin(), 200);
    EXPECT_EQ(read->RightMargin(), 300);
    EXPECT_EQ(read->BottomMargin(), 400);
    EXPECT_EQ(read->Header()->texts().Keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(read->Header()->GetText(QStringLiteral("b"))->stringX, QStringLiteral("second"));
    EXPECT_EQ(read->Title()->GetText(QStringLiteral("t"))->stringX, QStringLiteral("Page &P"));
    EXPECT_EQ(read->Tail()->AlignMode, tyPage);
    EXPECT_TRUE(read->Content()->GetMergeCol(2));
    EXPECT_FALSE(read->Content()->GetMergeCol(1));
    EXPECT_EQ(read->Content()->GetColText(3)->width, 2500);
    EXPECT_EQ(read->ColHeader()->GetText(3, 1)->width, 2500); // the header follows its column
    // The file has a single colheader section for formats, but each header cell keeps its own
    // text.
    EXPECT_EQ(read->ColHeader()->GetText(3, 1)->stringX, QStringLiteral("H3"));
    EXPECT_FALSE(computed.isEmpty()); // the pages were computed again
    EXPECT_GT(read->pages(), 0);
}

// A template kept elsewhere through a link: saving over it writes the file the link points to and
// keeps the link; reading through the link gives the saved layout.
TEST_F(Template, aTemplateKeptElsewhereThroughALinkIsSavedThereAndTheLinkKept)
{
    ASSERT_TRUE(dir.mkdir(QStringLiteral("shared")));
    const QString kept = path("shared/layout.txt");
    auto older = fixtures::report({2, 20, 3000}, 5000, 5000, Landscape);
    ASSERT_TRUE(older->SaveTemplate(kept));
    // Makes layout.txt a symbolic link to shared/layout.txt, which already holds the older
    // two-column layout.
    ASSERT_TRUE(QFile::link(kept, path()));
    ASSERT_TRUE(sample()->SaveTemplate(path()));
    EXPECT_EQ(QFileInfo(path()).symLinkTarget(), kept);
    // The target now holds the sample's margins, so the save went through the link.
    EXPECT_EQ(profile::ProfileFile(kept).value(u"page", u"leftmargin", QString()), QStringLiteral("100"));
    auto read = fixtures::report({3, 20, 3000}, 5000, 5000, Landscape);
    ASSERT_TRUE(read->ReadTemplate(path()));
    EXPECT_EQ(read->width(), 11906);
    EXPECT_EQ(read->Header()->GetText(QStringLiteral("b"))->stringX, QStringLiteral("second"));
    // Hidden files are listed too, so nothing else may be left next to the link.
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("layout.txt"), QStringLiteral("shared")}));
}

TEST_F(Template, aNewFileHoldsItsSectionsInOrder)
{
    ASSERT_TRUE(sample()->SaveTemplate(path()));
    const profile::ProfileFile file(path());
    // Text items get numbered sections, from 1, in key order, and a part with no items gets none.
    // The column formats come last, after colheader.
    EXPECT_EQ(file.sections(),
              (QStringList{"page", "count", "header1", "header2", "title1", "align", "colheader", "col1", "col2", "col3"}));
    EXPECT_EQ(file.keys(u"page"), (QStringList{"width", "height", "orient", "leftmargin", "rightmargin", "topmargin",
                                              "bottommargin", "align"}));
    EXPECT_EQ(file.keys(u"count"), (QStringList{"header", "footer", "title", "tail", "leftsection", "rightsection", "cols"}));
    // In column sections merge follows the 23 item keys, and booleans are spelt True and False.
    EXPECT_EQ(file.keys(u"col2").last(), QStringLiteral("merge"));
    EXPECT_EQ(file.value(u"col2", u"merge", QString()), QStringLiteral("True"));
    EXPECT_EQ(file.value(u"page", u"leftmargin", QString()), QStringLiteral("100"));
    // Items added without a font size or font name are saved with these defaults.
    EXPECT_EQ(file.value(u"header1", u"fontsize", QString()), QStringLiteral("9"));
    EXPECT_EQ(file.value(u"header1", u"fontname", QString()), QStringLiteral("宋体"));
    EXPECT_TRUE(readFile().contains(gbk::encode(u"fontname=宋体"))); // code page 936 on disk
    EXPECT_TRUE(readFile().contains("FontStrikethru=False"));
    EXPECT_TRUE(readFile().contains("foreColor=0"));
}

// The 23 keys of a text item in the order they are written. FontStrikethru and foreColor keep
// their mixed case on disk.
const QStringList TextKeys{"stringx",  "fieldtype",     "showzero",      "decimalnumber", "usesperator", "align",
                           "drawborder", "fontname",    "fontsize",      "fontbold",      "fontitalic",  "fontunderline",
                           "FontStrikethru", "foreColor", "autowrap",     "autotrim",      "width",       "height",
                           "rowheight",  "left",        "top",           "tag",           "orient"};

TEST_F(Template, everySectionHoldsExactlyItsKeysInOrderAsSpelt)
{
    auto report = sample();
    report->Footer()->AddText(QStringLiteral("f"), text(QStringLiteral("foot")));
    report->LeftSection()->AddText(QStringLiteral("l"), text(QStringLiteral("left")));
    ASSERT_TRUE(report->SaveTemplate(path()));

    const profile::ProfileFile file(path());
    // The count and align sections use the same key order; count adds cols at the end.
    const QStringList words{"header", "footer", "title", "tail", "leftsection", "rightsection"};
    EXPECT_EQ(file.sections(), (QStringList{"page", "count", "header1", "header2", "footer1", "title1", "leftsection1",
                                            "align", "colheader", "col1", "col2", "col3"}));
    EXPECT_EQ(file.keys(u"count"), words + QStringList{"cols"});
    EXPECT_EQ(file.keys(u"align"), words);
    for (const char* section : {"header1", "header2", "footer1", "title1", "leftsection1", "colheader"})
        EXPECT_EQ(file.keys(QString::fromLatin1(section)), TextKeys) << section;
    for (const char* section : {"col1", "col2", "col3"})
        EXPECT_EQ(file.keys(QString::fromLatin1(section)), TextKeys + QStringList{"merge"}) << section;

    // The sample plus two items gives header a and b, one footer, one title, no tail item, one
    // left section item, no right section item and 3 columns.
    const QStringList counts{"2", "1", "1", "0", "1", "0", "3"};
    for (qsizetype i = 0; i < counts.size(); ++i)
        EXPECT_EQ(file.value(u"count", file.keys(u"count")[i], QString()), counts[i]) << i;
    EXPECT_EQ(file.value(u"align", u"tail", QString()), QStringLiteral("1"));
    EXPECT_EQ(file.value(u"align", u"header", QString()), QStringLiteral("0"));
    EXPECT_EQ(file.value(u"page", u"orient", QString()), QString::number(Portrait));
    // An item's tag holds its key, so header2, the second header item, has tag b.
    EXPECT_EQ(file.value(u"header2", u"tag", QString()), QStringLiteral("b"));
    EXPECT_EQ(file.value(u"col1", u"merge", QString()), QStringLiteral("False"));
}

TEST_F(Template, lineBreaksInEachTextKeyComeBackAndStayInsideTheirKey)
{
    clsText item;
    // Holds a section line, a key line and a trailing backslash, each of which would change the
    // file's structure if written raw.
    item.stringX = QStringLiteral("a\nb\r\n[x]\ny=1\\");
    item.FontName = QStringLiteral("Face\r\nfontsize=99");
    item.tag = QStringLiteral("k\ney\r");
    item.fontsize = 11;
    ASSERT_TRUE(item.Save(path(), QStringLiteral("item")));

    const profile::ProfileFile file(path());
    EXPECT_EQ(file.sections(), QStringList{"item"});
    EXPECT_EQ(file.keys(u"item"), TextKeys);
    // The text injected into the font name must not start a line of its own on disk.
    EXPECT_FALSE(readFile().contains("\nfontsize=99"));
    clsText back;
    ASSERT_TRUE(back.Read(path(), QStringLiteral("item")));
    EXPECT_EQ(back.stringX, item.stringX);
    EXPECT_EQ(back.FontName, item.FontName);
    EXPECT_EQ(back.tag, item.tag);
    // The font size comes from its own key, not from the text injected into the font name.
    EXPECT_EQ(back.fontsize, 11);
}

TEST_F(Template, aTextItemKeepsEveryFieldThroughSaveAndRead)
{
    clsText item;
    item.stringX = QStringLiteral("  金额 1,234.5 ");
    item.fieldtype = tyNumeric;
    item.showzero = false;
    item.decimalnumber = 2;
    item.usesperator = true;
    item.Align = tyRight;
    item.drawBorder = true;
    item.FontName = QStringLiteral("Times New Roman");
    item.fontsize = 10.5f;
    item.FontBold = item.FontItalic = item.FontUnderLine = item.FontStrikeThru = true;
    item.ForeColor = 0x00FF8040;
    item.autowrap = false;
    item.autotrim = true;
    // Compared exactly below, so each float must be written with enough digits to restore the same
    // value.
    item.width = 113.3856f;
    item.height = 293.3856f;
    item.rowheight = 300;
    item.Left = -56.6928f;
    item.Top = 1e-3f;
    item.tag = QStringLiteral("key");
    item.setOrient(Portrait);
    ASSERT_TRUE(item.Save(path(), QStringLiteral("item")));

    clsText back;
    ASSERT_TRUE(back.Read(path(), QStringLiteral("item")));
    EXPECT_EQ(back.stringX, QStringLiteral("金额 1,234.5")); // outer spaces are trimmed on reading
    EXPECT_EQ(back.fieldtype, tyNumeric);
    EXPECT_FALSE(back.showzero);
    EXPECT_EQ(back.decimalnumber, 2);
    EXPECT_TRUE(back.usesperator);
    EXPECT_EQ(back.Align, tyRight);
    EXPECT_TRUE(back.drawBorder);
    EXPECT_EQ(back.FontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(back.fontsize, 10.5f);
    EXPECT_TRUE(back.FontBold && back.FontItalic && back.FontUnderLine && back.FontStrikeThru);
    EXPECT_EQ(back.ForeColor, 0x00FF8040);
    EXPECT_FALSE(back.autowrap);
    EXPECT_TRUE(back.autotrim);
    EXPECT_EQ(back.width, 113.3856f);
    EXPECT_EQ(back.height, 293.3856f);
    EXPECT_EQ(back.rowheight, 300);
    EXPECT_EQ(back.Left, -56.6928f);
    EXPECT_EQ(back.Top, 1e-3f);
    EXPECT_EQ(back.tag, QStringLiteral("key"));
    EXPECT_EQ(back.orient(), Portrait);
}

TEST_F(Template, textsWithLineBreaksAndBackslashesComeBackWithoutAddingKeys)
{
    auto report = sample();
    const QString hostile = QStringLiteral("one\r\ntwo\n[page]\nwidth=1\\n and C:\\temp\\new\\");
    report->Header()->GetText(QStringLiteral("a"))->stringX = hostile;
    report->Header()->GetText(QStringLiteral("a"))->FontName = QStringLiteral("Face\nfontsize=99");
    ASSERT_TRUE(report->SaveTemplate(path()));

    const profile::ProfileFile file(path());
    // The "[page]" inside the text does not add a section.
    EXPECT_EQ(file.sections().count(QStringLiteral("page")), 1);
    // 23 is the size of TextKeys, so no key was added by the injected "fontsize=99".
    EXPECT_EQ(file.keys(u"header1").size(), 23);
    EXPECT_EQ(file.value(u"page", u"width", QString()), QStringLiteral("11906"));

    auto read = fixtures::report({3, 20, 3000}, 11906, 16838);
    ASSERT_TRUE(read->ReadTemplate(path()));
    EXPECT_EQ(read->Header()->GetText(QStringLiteral("a"))->stringX, hostile);
    EXPECT_EQ(read->Header()->GetText(QStringLiteral("a"))->FontName, QStringLiteral("Face\nfontsize=99"));
    EXPECT_EQ(read->Header()->GetText(QStringLiteral("a"))->fontsize, 9);
    EXPECT_EQ(read->width(), 11906);
}

TEST_F(Template, aMissingItemSectionGivesADefaultItemUnderTheEmptyKeyOnce)
{
    ASSERT_TRUE(sample()->SaveTemplate(path()));
    profile::ProfileFile file(path());
    // Only header1 and header2 exist, so the read meets two missing sections.
    file.setValue(u"count", u"header", u"4"); // header3 and header4 do not exist
    ASSERT_TRUE(file.save());

    auto read = fixtures::report({3, 20, 3000}, 11906, 16838);
    ASSERT_TRUE(read->ReadTemplate(path()));
    // Both missing sections give a default item under the empty key, and that key appears once.
    EXPECT_EQ(read->Header()->texts().Keys(), (QStringList{"a", "b", ""}));
    const auto missing = read->Header()->GetText(QString());
    EXPECT_EQ(missing->stringX, QString());
    EXPECT_EQ(missing->fontsize, 9);
    EXPECT_EQ(missing->FontName, QStringLiteral("宋体"));
}

TEST_F(Template, withoutAColumnCountTheReadStopsBeforeTheColumnsAndDoesNotCompute)
{
    auto saved = sample();
    ASSERT_TRUE(saved->SaveTemplate(path()));
    QByteArray content = readFile();
    // The column count key is renamed, so the read finds no count of columns.
    content.replace("cols=3", "colz=3");
    writeFile(content);

    auto read = fixtures::report({3, 20, 3000}, 11906, 16838);
    const auto formatBefore = read->Content()->GetColText(3);
    QSignalSpy computed(read.get(), &Report::InitProgress);
    EXPECT_FALSE(read->ReadTemplate(path()));
    EXPECT_EQ(read->Header()->texts().Keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(read->Tail()->AlignMode, tyPage);
    // The same pointer as before: no column format was replaced.
    EXPECT_EQ(read->Content()->GetColText(3), formatBefore);
    // A stopped read does not compute the pages again.
    EXPECT_TRUE(computed.isEmpty());
}

TEST_F(Template, moreColumnFormatsThanColumnsApplyToTheColumnsThereAre)
{
    auto wide = fixtures::report({5, 20, 2000}, 11906, 16838);
    wide->Content()->GetColText(2)->width = 2222;
    wide->ColHeader()->GetText(1, 1)->FontBold = true;
    ASSERT_TRUE(wide->SaveTemplate(path()));

    auto narrow = fixtures::report({3, 20, 3000}, 11906, 16838);
    ASSERT_TRUE(narrow->ReadTemplate(path()));
    EXPECT_EQ(narrow->Content()->Cols(), 3);
    // Columns 1 to 3 take the saved formats: column 1 its saved width of 2000, column 2 the set
    // 2222. The formats of columns 4 and 5 are ignored.
    EXPECT_EQ(narrow->Content()->GetColText(1)->width, 2000);
    EXPECT_EQ(narrow->Content()->GetColText(2)->width, 2222);
    // Each header cell takes the bold set on cell (1, 1) and its own column's width, but keeps its
    // own text.
    for (int col = 1; col <= 3; ++col) {
        const auto cell = narrow->ColHeader()->GetText(col, 1);
        EXPECT_TRUE(cell->FontBold) << col;
        EXPECT_EQ(cell->width, narrow->Content()->GetColText(col)->width) << col;
        EXPECT_EQ(cell->stringX, QStringLiteral("H%1").arg(col));
    }
}

TEST_F(Template, savingOverALargerTemplateLeavesItsExtraSectionsUnread)
{
    auto four = sample();
    for (const char* key : {"t2", "t3", "t4"})
        four->Title()->AddText(QString::fromLatin1(key), text(QString::fromLatin1(key)));
    ASSERT_TRUE(four->SaveTemplate(path()));
    auto two = sample();
    two->Title()->AddText(QStringLiteral("t2"), text(QStringLiteral("t2")));
    // Saving over the four-title file leaves title3 and title4 in place; only the count drops to
    // 2.
    ASSERT_TRUE(two->SaveTemplate(path()));

    const profile::ProfileFile file(path());
    EXPECT_TRUE(file.containsSection(u"title3"));
    EXPECT_TRUE(file.containsSection(u"title4"));
    EXPECT_EQ(file.value(u"count", u"title", QString()), QStringLiteral("2"));
    auto read = fixtures::report({3, 20, 3000}, 11906, 16838);
    ASSERT_TRUE(read->ReadTemplate(path()));
    // The count decides how many title sections are read, so the leftover sections are never
    // applied.
    EXPECT_EQ(read->Title()->texts().Count(), 2);
}

TEST_F(Template, aFailedSaveLeavesTheFileAsItWas)
{
    writeFile("[keep]\r\nme=1\r\n");
    // Built without fixtures, so the save fails before it writes anything.
    Report unattached; // no column header: no cell (1, 1)
    EXPECT_FALSE(unattached.SaveTemplate(path()));
    EXPECT_EQ(readFile(), QByteArray("[keep]\r\nme=1\r\n"));
    EXPECT_FALSE(unattached.SaveTemplate(path("new.txt")));
    // A failed save does not create the file either.
    EXPECT_FALSE(QFile::exists(path("new.txt")));
}

// name labels the instance; the value is written under section and key before the read.
struct HostileCase
{
    const char* name;
    const char* section;
    const char* key;
    const char* value;
};

class TemplateValues : public Template, public ::testing::WithParamInterface<HostileCase>
{
};

// Each value is refused; the read stops there, leaving what follows it unapplied.
TEST_P(TemplateValues, aValueOutOfBoundsEndsTheRead)
{
    const HostileCase& c = GetParam();
    ASSERT_TRUE(sample()->SaveTemplate(path()));
    profile::ProfileFile file(path());
    file.setValue(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    ASSERT_TRUE(file.save());

    auto read = fixtures::report({3, 20, 3000}, 5000, 6000, Landscape);
    read->Title()->AddText(QStringLiteral("kept"), text(QStringLiteral("kept")));
    EXPECT_FALSE(read->ReadTemplate(path()));
    // A refused value in the page section leaves the width at 5000, even when the bad key is
    // height or orient, so the page values are applied only after all of them are read. A refusal
    // elsewhere comes after the page size, which is then 11906.
    EXPECT_EQ(read->width(), QByteArray(c.section) == "page" ? 5000 : 11906);
    // When the page section is refused, the read ends before the titles are replaced, so the extra
    // title stays.
    EXPECT_TRUE(read->Title()->GetText(QStringLiteral("kept")) != nullptr || QByteArray(c.section) != "page");
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, TemplateValues,
    ::testing::Values(HostileCase{"infiniteWidth", "page", "width", "inf"},
                      HostileCase{"notANumber", "page", "height", "nan"},
                      HostileCase{"beyondSingle", "page", "width", "1e39"},
                      HostileCase{"widthBeyondDrawing", "page", "width", "1e30"},
                      HostileCase{"heightBeyondDrawing", "page", "height", "16777217"},
                      HostileCase{"text", "page", "width", "wide"},
                      HostileCase{"orientBeyond16Bit", "page", "orient", "70000"},
                      HostileCase{"hugeCount", "count", "header", "30000"},
                      HostileCase{"negativeCount", "count", "footer", "-1"},
                      HostileCase{"countBeyondSections", "count", "cols", "11"},
                      HostileCase{"alignModeText", "align", "title", "page"},
                      HostileCase{"mergeText", "col2", "merge", "maybe"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Template, anItemStopsReadingAtItsFirstValueThatDoesNotConvert)
{
    clsText item;
    item.FontName = QStringLiteral("Kept");
    item.fontsize = 12;
    item.FontBold = true;
    ASSERT_TRUE(item.Save(path(), QStringLiteral("item")));
    profile::ProfileFile file(path());
    file.setValue(u"item", u"fontsize", u"1e40");
    // Comes before fontsize in the key order, so it is read, and accepted as true despite its
    // case.
    file.setValue(u"item", u"drawborder", u"TRUE"); // any case converts
    ASSERT_TRUE(file.save());

    clsText back;
    EXPECT_FALSE(back.Read(path(), QStringLiteral("item")));
    EXPECT_TRUE(back.drawBorder);
    EXPECT_EQ(back.FontName, QStringLiteral("Kept")); // before fontsize
    // 9 is the default font size; a refused value leaves the field untouched.
    EXPECT_EQ(back.fontsize, 9);                      // refused
    // fontbold follows fontsize, so it keeps the default false rather than the saved true.
    EXPECT_FALSE(back.FontBold);                      // after it: untouched
}

// Font sizes and lengths are bounded to what drawing can turn into device units: 4,096 points and
// 2^24 twips either way. A value beyond its bound stops the item's read like one that does not
// convert, and the field keeps its value.
TEST_F(Template, itemFontSizesAndLengthsBeyondWhatDrawingHoldsAreRefused)
{
    struct Case
    {
        const char* key;
        const char* value;
        bool accepted;
        // Points at the float field that the case's key fills, to check what the read left in it.
        float clsText::*field;
        float read; // the field after the read
    };
    // Each bound is tried from both sides. Font size 4096 is accepted and 4097 refused; lengths of
    // ±16777216 (2^24) are accepted and 16777217 is refused.
    const Case cases[] = {
        {"fontsize", "1e30", false, &clsText::fontsize, 9},
        {"fontsize", "4097", false, &clsText::fontsize, 9},
        {"fontsize", "-5000", false, &clsText::fontsize, 9},
        {"fontsize", "4096", true, &clsText::fontsize, 4096},
        {"width", "1e30", false, &clsText::width, 0},
        {"height", "-16777217", false, &clsText::height, 0},
        {"rowheight", "3e38", false, &clsText::rowheight, 0},
        {"left", "-1e20", false, &clsText::Left, 0},
        {"top", "16777217", false, &clsText::Top, 0},
        {"width", "16777216", true, &clsText::width, 16777216},
        {"left", "-16777216", true, &clsText::Left, -16777216},
    };
    clsText saved;
    ASSERT_TRUE(saved.Save(path(), QStringLiteral("item")));
    for (const Case& c : cases) {
        profile::ProfileFile file(path());
        ASSERT_TRUE(file.setValue(u"item", QString::fromLatin1(c.key), QString::fromLatin1(c.value)));
        ASSERT_TRUE(file.save());
        clsText back;
        EXPECT_EQ(back.Read(path(), QStringLiteral("item")), c.accepted) << c.key << "=" << c.value;
        EXPECT_EQ(back.*c.field, c.read) << c.key << "=" << c.value;
        // Saving again restores the unchanged item, so each case alters only its own key.
        ASSERT_TRUE(saved.Save(path(), QStringLiteral("item"))); // the next case starts from a sound file
    }
}

TEST_F(Template, aFontSizeBeyondDrawingLeavesTheItemAtItsDefaultAndThePageDrawable)
{
    ASSERT_TRUE(sample()->SaveTemplate(path()));
    profile::ProfileFile file(path());
    ASSERT_TRUE(file.setValue(u"header1", u"fontsize", u"1e30"));
    ASSERT_TRUE(file.save());

    auto read = fixtures::report({3, 20, 3000}, 11906, 16838);
    ASSERT_TRUE(read->ReadTemplate(path())); // an item's own read result is not looked at
    // The read of header1 stopped at its font size, before its tag.
    EXPECT_EQ(read->Header()->texts().Keys(), (QStringList{"", "b"}));
    EXPECT_EQ(read->Header()->texts().Item(1)->fontsize, 9);
    QImage page(200, 280, QImage::Format_RGB32);
    QPainter painter(&page);
    // Scales 11906 twips of page width to 200 pixels, to fit the image.
    PainterTarget target(painter, 200.0 / 11906);
    // The refused font size left the default 9, so the page can still be drawn.
    EXPECT_TRUE(read->PrintIt(target, 1, 1, 1));
}

TEST_F(Template, aMarginBeyondDrawingEndsTheReadAfterThePageSize)
{
    ASSERT_TRUE(sample()->SaveTemplate(path()));
    profile::ProfileFile file(path());
    ASSERT_TRUE(file.setValue(u"page", u"rightmargin", u"-1e30"));
    ASSERT_TRUE(file.save());

    auto read = fixtures::report({3, 20, 3000}, 5000, 6000, Landscape);
    const float leftBefore = read->LeftMargin();
    EXPECT_FALSE(read->ReadTemplate(path()));
    // The page size, read before the margins, is applied.
    EXPECT_EQ(read->width(), 11906);
    // leftmargin comes before rightmargin in the file, yet it is unchanged, so the margins are
    // applied only together.
    EXPECT_EQ(read->LeftMargin(), leftBefore);
}

TEST_F(Template, aFileThatDoesNotExistChangesNothing)
{
    auto report = sample();
    // A missing file changes nothing in the report; both the layout read and the item read return
    // false.
    EXPECT_FALSE(report->ReadTemplate(path("none.txt")));
    EXPECT_EQ(report->LeftMargin(), 100);
    EXPECT_EQ(report->Header()->texts().Count(), 2);
    clsText item;
    EXPECT_FALSE(item.Read(path("none.txt"), QStringLiteral("item")));
}

} // namespace
