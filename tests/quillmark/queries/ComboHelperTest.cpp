/*
 * Tests cComboHelper attached to an editable QComboBox: typed text is completed to the first item
 * that begins with it, with the completed tail selected, and a key that matches no item is typed
 * as usual. Deleting the whole text leaves no current item, and Contains checks item texts
 * ignoring case. SetUp fills the combo with three items and clears its text and current index
 * before attaching the helper, so each test starts from an empty edit.
 */
#include "quillmark/queries/cComboHelper.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using quillmark::cComboHelper;

class ComboHelper : public ::testing::Test
{
protected:
    // The combo is shown and given focus so the simulated key clicks below are handled as they
    // would be for a visible, focused widget.
    void SetUp() override
    {
        combo.setEditable(true);
        combo.addItems({QStringLiteral("0"), QStringLiteral("13%"), QStringLiteral("17%")});
        combo.setCurrentIndex(-1);
        combo.setEditText(QString());
        combo.show();
        combo.setFocus();
        helper.AttachTo(&combo);
    }
    QString edit() const { return combo.lineEdit()->text(); }
    QString selected() const { return combo.lineEdit()->selectedText(); }

    QComboBox combo;
    cComboHelper helper;
};

TEST_F(ComboHelper, TypingCompletesToTheFirstItemAndSelectsTheTail)
{
    // "1" begins both "13%" and "17%"; the first in item order wins, and only the part past what
    // was typed, "3%", is selected.
    QTest::keyClick(&combo, Qt::Key_1);
    EXPECT_EQ(edit(), QStringLiteral("13%"));
    EXPECT_EQ(selected(), QStringLiteral("3%"));
    // The typed "7" replaces the selected tail, giving "17", which now completes to "17%", the
    // item at index 2.
    QTest::keyClick(&combo, Qt::Key_7); // projected "17"
    EXPECT_EQ(edit(), QStringLiteral("17%"));
    EXPECT_EQ(selected(), QStringLiteral("%"));
    EXPECT_EQ(combo.currentIndex(), 2);

    // Backspace after a completion: "1" is no item, so the combo removes the selected tail itself.
    QTest::keyClick(&combo, Qt::Key_Backspace);
    EXPECT_EQ(edit(), QStringLiteral("17"));
}

TEST_F(ComboHelper, AKeyNoItemBeginsWithIsTypedNormally)
{
    // No item begins with "5", so nothing is completed and nothing is selected.
    QTest::keyClick(&combo, Qt::Key_5);
    EXPECT_EQ(edit(), QStringLiteral("5"));
    EXPECT_EQ(selected(), QString());
    QTest::keyClick(&combo, Qt::Key_Period); // a full stop searches like any character
    EXPECT_EQ(edit(), QStringLiteral("5."));
}

TEST_F(ComboHelper, DeletingTheLastCharacterSelectsNoItem)
{
    // With the whole item text selected, Delete empties the edit, and the helper then sets the
    // current index to -1.
    combo.setCurrentIndex(0); // "0", the first item
    combo.lineEdit()->selectAll();
    QTest::keyClick(&combo, Qt::Key_Delete);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(edit(), QString());

    combo.setCurrentIndex(2);
    combo.lineEdit()->selectAll();
    QTest::keyClick(&combo, Qt::Key_Backspace); // consumed: the item before was not the first
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(edit(), QString());
}

// Contains matches whole item texts only, so the prefix "13" is false; a helper that was never
// attached has no combo to search and returns false.
TEST_F(ComboHelper, ContainsIgnoresCaseAndNeedsACombo)
{
    combo.addItem(QStringLiteral("Abc"));
    EXPECT_TRUE(helper.Contains(QStringLiteral("13%")));
    EXPECT_TRUE(helper.Contains(QStringLiteral("aBC")));
    EXPECT_TRUE(helper.Contains(QStringLiteral("0")));
    EXPECT_FALSE(helper.Contains(QStringLiteral("13")));
    cComboHelper detached;
    EXPECT_FALSE(detached.Contains(QStringLiteral("13%")));
}

} // namespace
