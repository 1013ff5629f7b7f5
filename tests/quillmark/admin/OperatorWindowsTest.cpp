/*
 * Tests the operator-management windows by driving their widgets through object names. Each test
 * seeds User rows with addLegacyUser or SQL and opens the list dialog through the window registry.
 * It selects rows by emitting the tree's signals and runs each modal dialog inside duringModal,
 * which takes one lambda that opens the dialog and one that works on it. Results are read back
 * from several places: the fixture's recorded message boxes, SQL over the User table, the global
 * quillmark::SelIndex, and the title of the registered frmPassWord window. messages.answerNext
 * queues the answer that the next confirmation prompt receives.
 */
#include "tests/quillmark/admin/AdminTestSupport.h"

#include "quillmark/admin/frmAddUser.h"
#include "quillmark/admin/frmLoginSet.h"
#include "quillmark/admin/frmPassWord.h"
#include "quillmark/common/Passwords.h"
#include "quillmark/common/WindowRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

using admin_testing::box;
using admin_testing::child;
using admin_testing::click;
using admin_testing::duringModal;
using admin_testing::listColumn;
using services::MessageAnswer;
using services::MessageIcon;

// kAdmin is the administrator's user name, always listed first; kYes and kNo are the texts the
// list and the rights columns use for a granted or withheld right.
const QString kAdmin = QStringLiteral("系统管理员");
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

class OperatorWindows : public admin_testing::AdminFixture
{
protected:
    // Waits until the list is the active window, so the focus check on cmdAddUser and later clicks
    // see a real active dialog.
    QDialog* openList()
    {
        auto* list = quillmark::openWindow<quillmark::frmLoginSet>();
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(list));
        return list;
    }
    // Column 0 of this tree holds the operator names that clickRow and listColumn(…, 0) match.
    static QTreeWidget* users(QDialog* list) { return child<QTreeWidget>(list, "lstUserView"); }
    // Emits itemClicked directly instead of sending a mouse click. The ASSERT makes a missing or
    // duplicated name fail, and it returns only from this helper, so the test itself continues.
    static void clickRow(QDialog* list, const QString& name)
    {
        const QList<QTreeWidgetItem*> found = users(list)->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        emit users(list)->itemClicked(found.first(), 0);
    }
    static QString passwordTitle()
    {
        auto* window = quillmark::openWindowOf<quillmark::frmPassWord>();
        return window ? window->windowTitle() : QStringLiteral("<none>");
    }
    // Joins the seven rights columns of one user into a single comma-separated string in the order
    // CanInvoice, CanManage, CanInvoiceManage, CanReport, CanOwnerInfo, CanDataManage, CanHalt,
    // for example "否,是,否,否,否,否,是".
    QStringList row(const QString& name) const
    {
        return column(QStringLiteral("SELECT CanInvoice || ',' || CanManage || ',' || CanInvoiceManage || ',' || CanReport "
                                     "|| ',' || CanOwnerInfo || ',' || CanDataManage || ',' || CanHalt FROM User WHERE UserName = ?"),
                      {name});
    }
    // value(0) yields an empty string when no user has this name.
    QString storedPassword(const QString& name) const
    {
        return column(QStringLiteral("SELECT Password FROM User WHERE UserName = ?"), {name}).value(0);
    }
};

// Nothing is clicked when the list opens, so SelIndex is 0, the administrator is shown as current,
// and CmdApply stays disabled until something changes. Deleting with SelIndex 0 asks for a
// selection first, and deleting the administrator is refused.
TEST_F(OperatorWindows, ListShowsEveryOperatorAndGuardsDeletes)
{
    addLegacyUser(QStringLiteral("张三"), QStringLiteral("pw"));
    addLegacyUser(QStringLiteral("<b>x</b>"), QString());
    QDialog* list = openList();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("操作员管理"));
    EXPECT_EQ(users(list)->headerItem()->text(7), QStringLiteral("税局文件导出"));
    EXPECT_EQ(listColumn(users(list), 0), (QStringList{kAdmin, QStringLiteral("张三"), QStringLiteral("<b>x</b>")}));
    EXPECT_EQ(listColumn(users(list), 2), (QStringList{kYes, kYes, kYes}));
    EXPECT_EQ(listColumn(users(list), 1), (QStringList{kYes, kNo, kNo}));
    EXPECT_EQ(quillmark::SelIndex, 0);
    EXPECT_FALSE(child<QWidget>(list, "CmdApply")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(list, "cmdAddUser"));
    EXPECT_EQ(passwordTitle(), QStringLiteral("系统管理员 密码"));
    EXPECT_FALSE(quillmark::openWindowOf<quillmark::frmPassWord>()->isVisible());
    EXPECT_EQ(child<QLabel>(list, "lblInfomation")->text(), QStringLiteral("要更改 系统管理员 的密码，请单击 设置密码 。"));

    click(list, "cmdDeleteUser");
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先选定用户！"));
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("选定"));
    clickRow(list, kAdmin);
    click(list, "cmdDeleteUser");
    EXPECT_EQ(messages.lastText(), QStringLiteral("系统不允许删除系统管理员！"));

    // A name that looks like markup is shown and asked about as plain text.
    clickRow(list, QStringLiteral("<b>x</b>"));
    // SelIndex is one more than the clicked row's index: the third row, index 2, gives 3.
    EXPECT_EQ(quillmark::SelIndex, 3);
    EXPECT_EQ(passwordTitle(), QStringLiteral("<b>x</b>密码"));
    EXPECT_EQ(child<QLabel>(list, "lblInfomation")->textFormat(), Qt::PlainText);
    // A No answer to the confirmation leaves all three rows in the list and CmdApply disabled.
    messages.answerNext(MessageAnswer::No);
    click(list, "cmdDeleteUser");
    EXPECT_EQ(messages.lastText(), QStringLiteral("确定要删除用户<b>x</b>吗？"));
    EXPECT_EQ(users(list)->topLevelItemCount(), 3);
    EXPECT_FALSE(child<QWidget>(list, "CmdApply")->isEnabled());

    messages.answerNext(MessageAnswer::Yes);
    click(list, "cmdDeleteUser");
    // After a Yes, the row is gone from both the table and the tree. SelIndex falls back to 0, the
    // password window returns to the administrator's title, and CmdApply becomes enabled until it
    // is clicked.
    EXPECT_EQ(column(QStringLiteral("SELECT UserName FROM User ORDER BY ID")), (QStringList{kAdmin, QStringLiteral("张三")}));
    EXPECT_EQ(listColumn(users(list), 0), (QStringList{kAdmin, QStringLiteral("张三")}));
    EXPECT_EQ(quillmark::SelIndex, 0);
    EXPECT_TRUE(child<QWidget>(list, "CmdApply")->isEnabled());
    EXPECT_EQ(passwordTitle(), QStringLiteral("系统管理员 密码"));
    click(list, "CmdApply");
    EXPECT_FALSE(child<QWidget>(list, "CmdApply")->isEnabled());
}

// With an empty User table, opening the list shows exactly one message. It still builds all 8
// columns and creates no password window.
TEST_F(OperatorWindows, ListWithoutTheAdministratorTellsOnceAndOpens)
{
    execute(QStringLiteral("DELETE FROM User"));
    QDialog* list = openList();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("没有用户，无法查看其属性！")});
    EXPECT_EQ(users(list)->topLevelItemCount(), 0);
    EXPECT_EQ(users(list)->columnCount(), 8);
    EXPECT_EQ(passwordTitle(), QStringLiteral("<none>"));
}

// One attempt at adding a user. An empty message means the add should succeed and close the
// window. focus names the box that must hold focus after a rejection, or is null when focus is not
// checked.
struct AddCase
{
    QString name;
    QString password, confirmation;
    QString message; // "" when added
    const char* focus;
};

TEST_F(OperatorWindows, AddChecksTheInputInOrderAndStoresRights)
{
    addLegacyUser(QStringLiteral("zhangsan"), QString());
    QDialog* list = openList();
    const QString tooLong = QStringLiteral("用户名称最多为8个字符或4个汉字，请检查后重新输入！");
    const QString exists = QStringLiteral("该操作员已存在，添加失败");
    // Cases run in order against one open list. Name checks come first: blank input, then length.
    // The lengths suggest a CJK character counts as two, so "abcdefg一" is 7+2=9 and " 一二三四" is
    // 1+8=9, both over 8, while "一二三四" is exactly 8 and is accepted. The password comparison is
    // case-sensitive ("Ab" against "ab"). The duplicate check matches "ZhangSan " to the existing
    // "zhangsan" despite the different case and the trailing space.
    const std::vector<AddCase> cases = {
        {QStringLiteral("   "), {}, {}, QStringLiteral("请输入用户名！"), "TxtUserName"},
        {QStringLiteral("一二三四五"), {}, {}, tooLong, "TxtUserName"},
        {QStringLiteral("abcdefg一"), {}, {}, tooLong, "TxtUserName"},
        {QStringLiteral(" 一二三四"), {}, {}, tooLong, "TxtUserName"},
        {QStringLiteral("李四"), QStringLiteral("Ab"), QStringLiteral("ab"), QStringLiteral("两次密码输入不一致，请重新输入！"),
         "TxtConfirmPassWord"},
        {QStringLiteral("ZhangSan "), {}, {}, exists, nullptr},
        {QStringLiteral("一二三四"), QStringLiteral("k'1%"), QStringLiteral("k'1%"), QString(), nullptr},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        messages.clear();
        bool stillOpen = false;
        // Each attempt opens a fresh add window, so typed values never carry over between cases.
        duringModal([&] { click(list, "cmdAddUser"); },
                    [&](QWidget* add) {
                        EXPECT_EQ(add->windowTitle(), QStringLiteral(" 添加"));
                        EXPECT_FALSE(child<QWidget>(add, "CmdApply")->isEnabled());
                        // Typing a password alone leaves CmdApply disabled; only a non-empty name
                        // enables it.
                        QTest::keyClicks(box(add, "TxtPassWord"), c.password);
                        EXPECT_FALSE(child<QWidget>(add, "CmdApply")->isEnabled());
                        box(add, "TxtConfirmPassWord")->setText(c.confirmation);
                        admin_testing::typeText(box(add, "TxtUserName"), c.name);
                        EXPECT_TRUE(child<QWidget>(add, "CmdApply")->isEnabled());
                        // These two boxes become CanManage and CanHalt, which gives the stored row
                        // "否,是,否,否,否,否,是".
                        child<QCheckBox>(add, "ChkCanUserSet")->click();
                        child<QCheckBox>(add, "ChkCanHalt")->click();
                        // Switching to the second tab first lets a rejection prove it brings the
                        // user back to tab 0, where the focused box lives.
                        child<QTabWidget>(add, "TabStrip1")->setCurrentIndex(1);
                        click(add, "CmdApply");
                        stillOpen = add->isVisible();
                        if (c.focus) {
                            EXPECT_EQ(child<QTabWidget>(add, "TabStrip1")->currentIndex(), 0);
                            EXPECT_TRUE(box(add, c.focus)->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
                        }
                        // A rejected window stays open and has to be cancelled so the modal loop
                        // ends and duringModal returns.
                        if (stillOpen)
                            click(add, "CmdCancel");
                    });
        EXPECT_EQ(messages.lastText(), c.message);
        // The window stays open exactly when a message is expected, and the last message must
        // match the expected text.
        EXPECT_EQ(stillOpen, !c.message.isEmpty());
    }
    EXPECT_EQ(listColumn(users(list), 0), (QStringList{kAdmin, QStringLiteral("zhangsan"), QStringLiteral("一二三四")}));
    EXPECT_EQ(row(QStringLiteral("一二三四")), QStringList{QStringLiteral("否,是,否,否,否,否,是")});
    const QString stored = storedPassword(QStringLiteral("一二三四"));
    // The new password is stored as a hash that still matches the typed "k'1%".
    EXPECT_TRUE(quillmark::isStoredHash(stored));
    EXPECT_TRUE(quillmark::MatchStoredPassword(stored, QStringLiteral("k'1%")));
    EXPECT_EQ(quillmark::SelIndex, 0);
    EXPECT_TRUE(child<QWidget>(list, "CmdApply")->isEnabled());
}

TEST_F(OperatorWindows, RightsRoundTripAndTheAdministratorIsReadOnly)
{
    // Only the exact text 是 reads as granted. "是 ", an empty value and "yes" all load unchecked
    // and are saved back as 否.
    addLegacyUser(QStringLiteral("王五"), QString(), {QStringLiteral("是 "), QString(), QStringLiteral("yes")});
    execute(QStringLiteral("UPDATE User SET CanInvoice = '是' WHERE UserName = '王五'"));
    QDialog* list = openList();

    // No row clicked: the administrator, every box and the name disabled; 确定 writes nothing.
    const QStringList before = row(kAdmin);
    // With no row clicked, properties opens on the administrator read-only. duringModal's result
    // is checked against the properties window's name, and OK leaves the administrator's row
    // unchanged.
    EXPECT_EQ(duringModal([&] { click(list, "cmdModUser"); },
                          [&](QWidget* properties) {
                              EXPECT_EQ(box(properties, "TxtUserName")->text(), kAdmin);
                              EXPECT_FALSE(box(properties, "TxtUserName")->isEnabled());
                              for (const char* name : {"ChkCanInvoice", "ChkCanUserSet", "ChkCanHalt"})
                                  EXPECT_FALSE(child<QWidget>(properties, name)->isEnabled()) << name;
                              EXPECT_TRUE(child<QCheckBox>(properties, "ChkCanDataManage")->isChecked());
                              click(properties, "CmdOK");
                          }),
              QStringLiteral("frmUserProperites"));
    EXPECT_EQ(row(kAdmin), before);

    clickRow(list, QStringLiteral("王五"));
    duringModal([&] { click(list, "cmdModUser"); },
                [&](QWidget* properties) {
                    EXPECT_TRUE(child<QCheckBox>(properties, "ChkCanInvoice")->isChecked());
                    EXPECT_FALSE(child<QCheckBox>(properties, "ChkCanOwnerInfo")->isChecked()); // "是 " is no yes
                    // CmdApply tracks box clicks, not differences: two clicks that restore the
                    // original state still enable it.
                    EXPECT_FALSE(child<QWidget>(properties, "CmdApply")->isEnabled());
                    child<QCheckBox>(properties, "ChkCanReport")->click();
                    child<QCheckBox>(properties, "ChkCanReport")->click();
                    EXPECT_TRUE(child<QWidget>(properties, "CmdApply")->isEnabled());
                    click(properties, "CmdOK");
                });
    EXPECT_EQ(row(QStringLiteral("王五")), QStringList{QStringLiteral("是,否,否,否,否,否,否")});
    EXPECT_EQ(listColumn(users(list), 5), (QStringList{kYes, kNo}));
    // 王五 is the second row, index 1, so SelIndex is 2.
    EXPECT_EQ(quillmark::SelIndex, 2);
    EXPECT_TRUE(child<QWidget>(list, "CmdApply")->isEnabled());

    // Applied rights stay when the window is then cancelled.
    duringModal([&] { emit users(list)->itemDoubleClicked(users(list)->topLevelItem(1), 0); },
                [&](QWidget* properties) {
                    child<QCheckBox>(properties, "ChkCanDataManage")->click();
                    click(properties, "CmdApply");
                    EXPECT_FALSE(child<QWidget>(properties, "CmdApply")->isEnabled());
                    click(properties, "CmdCancel");
                });
    EXPECT_EQ(row(QStringLiteral("王五")), QStringList{QStringLiteral("是,否,否,否,否,是,否")});
}

// The two windows are built directly here, not through the registry, and are shown so that key
// clicks reach their boxes.
TEST_F(OperatorWindows, PasswordBoxesShowAStarForEachCharacter)
{
    quillmark::frmAddUser add;
    quillmark::frmPassWord change;
    const std::vector<std::pair<QDialog*, const char*>> boxes = {
        {&add, "TxtPassWord"},        {&add, "TxtConfirmPassWord"},   {&change, "TxtOldPassWord"},
        {&change, "TxtNewPassWord"}, {&change, "TxtConfirmNewPassWord"},
    };
    for (QDialog* window : {static_cast<QDialog*>(&add), static_cast<QDialog*>(&change)})
        window->show();
    for (const auto& [window, name] : boxes) {
        QLineEdit* password = box(window, name);
        QTest::keyClicks(password, QStringLiteral("k'1%"));
        // Each of the four typed characters shows as one star, while text() keeps the real
        // characters.
        EXPECT_EQ(password->displayText(), QStringLiteral("****")) << name;
        EXPECT_EQ(password->text(), QStringLiteral("k'1%")) << name;
    }
}

TEST_F(OperatorWindows, PasswordWindowTitlesAndTheOperatorDecidedAtOK)
{
    addLegacyUser(QStringLiteral("甲"), QStringLiteral("old"));
    addLegacyUser(QStringLiteral("乙"), QStringLiteral("b"));
    QDialog* list = openList();
    clickRow(list, QStringLiteral("甲"));
    // Selecting 甲 creates the registry's password window with title "甲密码". After the window is
    // cancelled, the registry holds none, and reopening titles it "甲的密码". Selecting 乙 creates it
    // again as "乙密码".
    QStringList titles{passwordTitle()};
    duringModal([&] { click(list, "CmdSetPassword"); },
                [&](QWidget* password) {
                    titles << password->windowTitle();
                    click(password, "CmdCanel");
                });
    titles << passwordTitle();
    duringModal([&] { click(list, "CmdSetPassword"); },
                [&](QWidget* password) {
                    titles << password->windowTitle();
                    click(password, "CmdCanel");
                });
    clickRow(list, QStringLiteral("乙"));
    titles << passwordTitle();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("甲密码"), QStringLiteral("甲密码"), QStringLiteral("<none>"),
                                   QStringLiteral("甲的密码"), QStringLiteral("乙密码")}));

    // The title names 乙, but 确定 works on the row clicked last: 甲.
    clickRow(list, QStringLiteral("甲"));
    messages.clear();
    duringModal([&] { click(list, "CmdSetPassword"); },
                [&](QWidget* password) {
                    box(password, "TxtOldPassWord")->setText(QStringLiteral("OLD"));
                    box(password, "TxtNewPassWord")->setText(QStringLiteral("new"));
                    box(password, "TxtConfirmNewPassWord")->setText(QStringLiteral("other"));
                    click(password, "CmdOK");
                    // Old-password checking is case-sensitive, and a wrong old password selects
                    // the old text for retyping.
                    EXPECT_EQ(messages.lastText(), QStringLiteral("您输入的原密码不正确，请重新输入！"));
                    EXPECT_EQ(box(password, "TxtOldPassWord")->selectedText(), QStringLiteral("OLD"));
                    box(password, "TxtOldPassWord")->setText(QStringLiteral("old"));
                    click(password, "CmdOK");
                    EXPECT_EQ(messages.lastText(), QStringLiteral("您输入的密码不一致，请重新输入！"));
                    // A mismatched confirmation moves focus to the confirmation box and keeps the
                    // window open.
                    EXPECT_TRUE(box(password, "TxtConfirmNewPassWord")->hasFocus());
                    box(password, "TxtConfirmNewPassWord")->setText(QStringLiteral("new"));
                    click(password, "CmdOK");
                    EXPECT_FALSE(password->isVisible());
                });
    // Only the two rejections produced messages; the successful OK closes the window silently.
    EXPECT_EQ(messages.messages().size(), 2);
    const QString stored = storedPassword(QStringLiteral("甲"));
    EXPECT_TRUE(quillmark::isStoredHash(stored));
    EXPECT_TRUE(quillmark::MatchStoredPassword(stored, QStringLiteral("new")));
    // 乙's stored value is untouched and still equals the encoding of "b", while 甲 now holds a hash
    // in which the plain text "new" does not appear.
    EXPECT_EQ(storedPassword(QStringLiteral("乙")), quillmark::EncodePassword(QStringLiteral("b")));
    EXPECT_EQ(stored.indexOf(QStringLiteral("new")), -1);
}

} // namespace
