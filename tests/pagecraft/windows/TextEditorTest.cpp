// The text item editor: what it shows for an item, the field-type rule with its samples, the
// decimals and size boxes, the font and colour dialog, and OK and Cancel.
#include "SettingsFixtures.h"
#include "pagecraft/windows/frmText.h"
#include "tests/support/ScriptedServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace pagecraft;
using namespace settings_fixtures;

namespace {

// Each test sets fields on item, then calls open(); controls are looked up by object name, and
// dialogs holds the scripted answers for the font-and-colour dialog and records what it was shown.
class TextEditor : public ::testing::Test
{
protected:
    // The flags are set before show() so the editor can lay out its controls from them; with
    // everything false the text box is hidden and width and height are disabled, while the row
    // height box always stays editable.
    void open(bool everything = true)
    {
        // A new editor each call destroys the previous one, so one test can reopen the editor on a
        // fresh item.
        editor = std::make_unique<frmText>();
        // The editor shares the item itself: only OK writes into it, while edits go to
        // editor->workingCopy().
        editor->cText = item;
        editor->bEditStringX = everything;
        editor->bEditWidth = everything;
        editor->bEditHeight = everything;
        editor->bEditRowHeight = true;
        editor->show();
    }
    // findChild returns nullptr when no child has that object name.
    template <typename T>
    T* child(const char* name) { return editor->findChild<T*>(name); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(name); }
    QComboBox* combo(const char* name) { return child<QComboBox>(name); }
    QCheckBox* check(const char* name) { return child<QCheckBox>(name); }
    void click(const char* name) { child<QPushButton>(name)->click(); }

    std::shared_ptr<clsText> item = std::make_shared<clsText>();
    testing_support::ScriptedDialogs dialogs;
    std::unique_ptr<frmText> editor;
};

// The width 1005 is shown in the one-decimal box as 1005 / 56.6928 ≈ 17.73, so "17.7".
TEST_F(TextEditor, showsTheItemAndItsAlignmentsByOrientation)
{
    item->stringX = QStringLiteral("合计");
    item->Align = tyRight;
    item->width = 1005;
    open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("属性"));
    EXPECT_EQ(box("txtString")->text(), QStringLiteral("合计"));
    EXPECT_EQ(combo("cmbAlign")->currentText(), QStringLiteral("右对齐"));
    EXPECT_EQ(box("txtWidth")->text(), "17.7");
    EXPECT_EQ(box("txtDecNum")->text(), "-1");
    QStringList tabs;
    for (int i = 0; i < child<QTabBar>("tbBK")->count(); ++i)
        tabs << child<QTabBar>("tbBK")->tabText(i);
    EXPECT_EQ(tabs, QStringList({"文本", "设置", "大小", "字体"}));
    EXPECT_TRUE(child<QWidget>("fraText")->isVisible());

    // A portrait item offers vertical choices instead, and tymiddle selects index 1 of them.
    item = std::make_shared<clsText>();
    item->setOrient(Portrait);
    item->Align = tymiddle;
    open();
    QStringList aligns;
    for (int i = 0; i < combo("cmbAlign")->count(); ++i)
        aligns << combo("cmbAlign")->itemText(i);
    EXPECT_EQ(aligns, QStringList({"顶对齐", "居中对齐", "底对齐"}));
    EXPECT_EQ(combo("cmbAlign")->currentIndex(), 1);
}

// The cases run 1, 2, then 0: setting the index the combo already shows emits no change, so
// starting at 1 makes every step a real change.
TEST_F(TextEditor, theFieldTypeChoosesItsSampleAndItsBoxes)
{
    open();
    struct Case { int type; QString sample; bool wrap, trim, separator, zero, decimals; };
    const Case cases[] = {
        {1, "1023.456789", false, false, true, true, true},
        {2, "2002/06/01", true, false, false, false, false},
        {0, QStringLiteral("ABCDEFGabcdefg文本测试"), true, true, false, false, false},
    };
    for (const Case& c : cases) {
        combo("cmbField")->setCurrentIndex(c.type);
        EXPECT_EQ(editor->workingCopy().stringX, c.sample) << c.type;
        EXPECT_EQ(int(editor->workingCopy().fieldtype), c.type);
        EXPECT_EQ(check("chkAutoWrap")->isEnabled(), c.wrap) << c.type;
        EXPECT_EQ(check("chkAutoTrim")->isEnabled(), c.trim) << c.type;
        EXPECT_EQ(check("chkUseSpe")->isEnabled(), c.separator) << c.type;
        EXPECT_EQ(check("chkShowZero")->isEnabled(), c.zero) << c.type;
        EXPECT_EQ(box("txtDecNum")->isEnabled(), c.decimals) << c.type;
    }
}

// "11" is out of range, so the box shows the last accepted "2" and the working copy keeps 2. With
// 3 decimals, the numeric sample 1023.456789 rounds to "1023.457".
TEST_F(TextEditor, theDecimalsBoxPutsBackWhatIsOutOfRangeAndFormatsTheSample)
{
    item->decimalnumber = 2;
    open();
    combo("cmbField")->setCurrentIndex(1);
    typeInto(box("txtDecNum"), "11");
    EXPECT_EQ(box("txtDecNum")->text(), "2");
    EXPECT_EQ(editor->workingCopy().decimalnumber, 2);
    typeInto(box("txtDecNum"), "3");
    EXPECT_EQ(editor->workingCopy().decimalnumber, 3);
    EXPECT_EQ(editor->workingCopy().GetStr(), "1023.457");
}

// Sizes come back from the rounded box text and not from the item. For example, width 1005 is
// shown as 17.7, and 17.7 × 56.6928 ≈ 1003.46. Left and Top go to 0, and tag and stringX are kept.
TEST_F(TextEditor, okTakesTheWorkingCopyWithTheBoxesSizesAtTheOrigin)
{
    item->stringX = QStringLiteral("页脚");
    item->width = 1005;
    item->height = 600;
    item->rowheight = 300;
    item->Left = 700;
    item->Top = 90;
    item->tag = "n1";
    open(false); // text hidden, width and height disabled
    EXPECT_FALSE(box("txtString")->isVisible());
    EXPECT_FALSE(box("txtWidth")->isEnabled());
    // Index 1 is stored as tymiddle.
    combo("cmbAlign")->setCurrentIndex(1);
    check("chkAutoWrap")->click(); // on by default: now off
    typeInto(box("txtRowHeight"), "8");
    click("cmdConfirm");
    EXPECT_TRUE(editor->bSelect);
    EXPECT_EQ(item->stringX, QStringLiteral("页脚"));
    EXPECT_FLOAT_EQ(item->width, float(17.7 * 56.6928));
    EXPECT_FLOAT_EQ(item->height, float(10.6 * 56.6928));
    EXPECT_FLOAT_EQ(item->rowheight, float(8.0 * 56.6928));
    EXPECT_EQ(item->Left, 0);
    EXPECT_EQ(item->Top, 0);
    EXPECT_EQ(item->Align, tymiddle);
    EXPECT_FALSE(item->autowrap);
    EXPECT_EQ(item->tag, "n1");
}

// Enter presses 确定 (the default button). Only a focused number box is checked first, as leaving it
// would; the text box keeps what was typed.
TEST_F(TextEditor, enterChecksOnlyAFocusedNumberBox)
{
    // widthMm is the width the item should have after Enter, in the box's units. For example, a
    // typed "1" is refused, so 17.7 stays.
    struct Case { const char* box; QString typed; QString text; double widthMm; };
    const Case cases[] = {
        {"txtString", QStringLiteral("合计"), QStringLiteral("合计"), 17.7},
        {"txtString", QStringLiteral("12"), QStringLiteral("12"), 17.7},
        {"txtString", QStringLiteral(" 1,5 "), QStringLiteral(" 1,5 "), 17.7},
        {"txtWidth", QStringLiteral("1"), QStringLiteral("旧"), 17.7}, // below 2 mm: put back
        {"txtWidth", QStringLiteral("30"), QStringLiteral("旧"), 30},
    };
    for (const Case& c : cases) {
        item->stringX = QStringLiteral("旧");
        item->width = 1005;
        open();
        // The key click only reaches the focused box once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        // The width box sits on tab 2 ("大小"), which is made current so the box is shown and can
        // take focus.
        if (QString::fromLatin1(c.box) == QStringLiteral("txtWidth"))
            child<QTabBar>("tbBK")->setCurrentIndex(2);
        QLineEdit* typedInto = box(c.box);
        typedInto->setFocus();
        typedInto->setText(c.typed);
        QTest::keyClick(typedInto, Qt::Key_Return);
        const std::string label = std::string(c.box) + " " + c.typed.toStdString();
        EXPECT_TRUE(editor->bSelect) << label;
        EXPECT_EQ(item->stringX, c.text) << label;
        EXPECT_FLOAT_EQ(item->width, float(c.widthMm * 56.6928)) << label;
    }
}

// Every control is changed, and a font is even accepted from the dialog; Cancel must still leave
// the item equal to the copy taken before open().
TEST_F(TextEditor, cancelAfterEveryControlLeavesTheItemAsItWas)
{
    item->stringX = "abc";
    item->width = 1005;
    item->height = 400;
    item->rowheight = 200;
    item->Left = 33;
    item->Top = 44;
    item->tag = "k";
    // A copy by value, so it is unaffected by anything the editor does to the shared item.
    const clsText before = *item;
    open();
    box("txtString")->setText("changed");
    combo("cmbField")->setCurrentIndex(1);
    combo("cmbAlign")->setCurrentIndex(2);
    for (const char* name : {"chkShowZero", "chkUseSpe"})
        check(name)->click();
    typeInto(box("txtDecNum"), "4");
    typeInto(box("txtWidth"), "30");
    typeInto(box("txtHeight"), "12");
    typeInto(box("txtRowHeight"), "6");
    // A queued answer makes the next font dialog return this font and colour, as though accepted.
    dialogs.fontsAndColors.push_back({QFont(QStringLiteral("黑体"), 14), QColor(200, 0, 0)});
    click("cmdFont");
    click("cmdCancel");
    EXPECT_FALSE(editor->bSelect);
    expectSameText(*item, before, "after cancel");
}

// With no answer queued, the dialog counts as cancelled. ForeColor keeps red in its low byte:
// 0x0000FF is shown as QColor(255, 0, 0), and QColor(0x12, 0x34, 0x56) comes back as 0x563412.
TEST_F(TextEditor, theFontAndColourDialogChangesTheWorkingCopyOrNothing)
{
    item->FontName = QStringLiteral("宋体");
    item->fontsize = 9;
    item->ForeColor = 0x0000FF;
    open();
    click("cmdFont"); // cancelled
    ASSERT_EQ(dialogs.fontAndColorShown.size(), 1u);
    EXPECT_EQ(dialogs.fontAndColorShown[0].color, QColor(255, 0, 0));
    EXPECT_EQ(dialogs.captions, QStringList({QStringLiteral("字体颜色")}));
    // The expected copy is the item with the fields open() itself already changed in the working
    // copy (sizes, Left/Top at 0, text) taken from the working copy, so only the dialog's effect
    // is compared.
    expectSameText(editor->workingCopy(), [&] {
        clsText kept;
        item->Clone(kept);
        kept.width = editor->workingCopy().width;
        kept.height = editor->workingCopy().height;
        kept.rowheight = editor->workingCopy().rowheight;
        kept.Left = kept.Top = 0;
        kept.stringX = editor->workingCopy().stringX;
        return kept;
    }(), "cancelled font dialog");

    QFont font(QStringLiteral("黑体"));
    font.setPointSizeF(12);
    font.setBold(true);
    font.setStrikeOut(true);
    dialogs.fontsAndColors.push_back({font, QColor(0x12, 0x34, 0x56)});
    click("cmdFont");
    const clsText& work = editor->workingCopy();
    EXPECT_EQ(work.FontName, QStringLiteral("黑体"));
    EXPECT_EQ(work.fontsize, 12);
    EXPECT_TRUE(work.FontBold);
    EXPECT_TRUE(work.FontStrikeThru);
    EXPECT_FALSE(work.FontItalic);
    EXPECT_EQ(work.ForeColor, 0x563412);
    EXPECT_EQ(item->FontName, QStringLiteral("宋体")); // only OK changes the item
}

} // namespace
