/*
 * Tests the message service against a real QMessageBox and against the choice of the box's owner
 * window. A zero-delay timer is queued before the blocking showMessage call, and it fires inside
 * the box's modal loop. The timer finds the box as the active modal widget, records what it shows,
 * and closes it with a chosen answer so that showMessage returns. Separately, messageOwner is
 * checked against a table of parents, from a visible window through a dialog not shown yet down to
 * no parent at all.
 */
#include "platform/services/MessageService.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The real message box, answered as soon as it is shown.
TEST(MessageBoxService, ShowsTextAsPlainTextNeverAsMarkup)
{
    // Markup tags and an ampersand are chosen so that any rich-text rendering of the label would
    // change its text and fail the equality check below.
    const QString typed = QStringLiteral("<b>某某</b> & <a href=\"x\">公司</a>");
    Qt::TextFormat boxFormat = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString shown;
    // The timer must be queued before showMessage, which blocks until the box closes; zero delay
    // runs it as soon as the modal loop processes events.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxFormat = box->textFormat();
        // The label is found by the object name QMessageBox gives its text label; the box's format
        // and the label's format are both read, since either could render markup.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        labelFormat = label->textFormat();
        // Answering Cancel rather than Ok checks that showMessage maps the dialog's result back to
        // MessageAnswer::Cancel.
        box->done(QMessageBox::Cancel);
    });
    const services::MessageAnswer answer = services::showMessage(nullptr, typed, QStringLiteral("提示"),
                                                                 services::MessageIcon::Information,
                                                                 services::MessageButtons::OkCancel);
    EXPECT_EQ(answer, services::MessageAnswer::Cancel);
    EXPECT_EQ(boxFormat, Qt::PlainText);
    EXPECT_EQ(labelFormat, Qt::PlainText);
    EXPECT_EQ(shown, typed);
}

// A message opens over the window the user sees: a window still loading is not shown yet.
TEST(MessageOwner, IsTheNearestVisibleWindowElseTheActiveOne)
{
    QWidget main;
    main.show();
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The active window is made different from main, so the cases falling back to the active
    // window can be told apart from those resolving to main.
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    auto* loading = new QDialog(&main); // not shown yet
    auto* boxInLoading = new QLineEdit(loading);
    QWidget hiddenAlone;
    struct Case { const char* name; QWidget* parent; QWidget* owner; };
    const Case cases[] = {
        {"a visible window", &main, &main},
        {"a window not shown yet", loading, &main},
        {"a box in a window not shown yet", boxInLoading, &main},
        {"a hidden window without parent", &hiddenAlone, &other},
        {"no parent", nullptr, &other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(services::messageOwner(c.parent), c.owner) << c.name;
}

TEST(MessageBoxService, OpensCentredOverTheVisibleWindowWhenItsParentIsNotShown)
{
    QWidget main;
    main.setGeometry(300, 200, 600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QDialog loading(&main);
    QWidget* boxParent = nullptr;
    QPoint boxCentre;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxParent = box->parentWidget();
        boxCentre = box->frameGeometry().center();
        box->done(QMessageBox::Ok);
    });
    services::showMessage(&loading, QStringLiteral("您还没有设置发票种类信息!"), QStringLiteral("操作提示"));
    EXPECT_EQ(boxParent, &main);
    const QPoint offset = boxCentre - main.frameGeometry().center();
    // A tolerance of 40 pixels in Manhattan length allows for window frame and placement rounding
    // while still catching a box placed elsewhere on screen.
    EXPECT_LE(offset.manhattanLength(), 40) << offset.x() << "," << offset.y();
}

} // namespace
