// The seams every window uses: the registry of open windows, Enter moving between fields, the
// Windows font names, showing a window centred and topmost.
#include "quillmark/common/CenterTopmost.h"
#include "quillmark/common/EnterNavigation.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/WindowsFonts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using quillmark::WindowRegistry;

// A window type whose Kept struct lives in keptFields, so its count of openings outlasts each
// window object. Every construction adds one.
class FirstWindow : public QDialog
{
    Q_OBJECT
public:
    struct Kept
    {
        int openings = 0;
    };
    FirstWindow() { ++quillmark::keptFields<Kept>().openings; }
};

// A window that can refuse to close: with refuse set, closeEvent ignores the event, so the window
// stays open and registered.
class SecondWindow : public QDialog
{
    Q_OBJECT
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse)
            event->ignore();
        else
            QDialog::closeEvent(event);
    }
};

class Registry : public ::testing::Test
{
protected:
    // Deletes every window still registered, so each test starts with an empty registry.
    void TearDown() override
    {
        for (QWidget* window : WindowRegistry::instance().windows())
            delete window;
    }
};

TEST_F(Registry, KeepsOneInstancePerWindowInOpeningOrder)
{
    // openWindow makes a window of a type the first time and hands back the same one afterwards,
    // while openWindowOf only looks one up.
    FirstWindow* first = quillmark::openWindow<FirstWindow>();
    SecondWindow* second = quillmark::openWindow<SecondWindow>();
    EXPECT_EQ(quillmark::openWindow<FirstWindow>(), first);
    EXPECT_EQ(quillmark::openWindowOf<SecondWindow>(), second);
    // The registry lists windows in the order they were first opened.
    EXPECT_EQ(WindowRegistry::instance().windows(), (QList<QWidget*>{first, second}));
    // Windows made by openWindow are deleted by Qt when closed.
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(Registry, ClosingEndsTheOpeningAndKeptFieldsSurviveIt)
{
    const int before = quillmark::keptFields<FirstWindow::Kept>().openings;
    QPointer<FirstWindow> first = quillmark::openWindow<FirstWindow>();
    first->show();
    first->close();
    // Closing removes the window from the registry at once, even though the object is only
    // scheduled for deletion.
    EXPECT_EQ(quillmark::openWindowOf<FirstWindow>(), nullptr);
    FirstWindow* again = quillmark::openWindow<FirstWindow>();
    EXPECT_NE(again, first.data());
    // The first window and its replacement are both counted in the kept fields, which survive the
    // closed window.
    EXPECT_EQ(quillmark::keptFields<FirstWindow::Kept>().openings, before + 2);
    // Runs the deferred deletion so the closed window is really destroyed, which the QPointer then
    // shows as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(Registry, ClosesFromTheLastAndStopsAtARefusalUnlessForced)
{
    QPointer<FirstWindow> first = quillmark::openWindow<FirstWindow>();
    QPointer<SecondWindow> second = quillmark::openWindow<SecondWindow>();
    first->show();
    second->show();
    second->refuse = true;
    // Closing starts at the last opened window. Its refusal stops the pass, so the first window is
    // never asked and both stay registered.
    EXPECT_FALSE(WindowRegistry::instance().closeFromLast(false));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(WindowRegistry::instance().count(), 2);

    // Forced, the pass goes on past the refusal and closes the first window. It still returns
    // false because one window stayed open.
    EXPECT_FALSE(WindowRegistry::instance().closeFromLast(true));
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(WindowRegistry::instance().windows(), QList<QWidget*>{second.data()});

    second->refuse = false;
    // With no refusal every window closes and the call returns true.
    EXPECT_TRUE(WindowRegistry::instance().closeFromLast(false));
    EXPECT_EQ(WindowRegistry::instance().count(), 0);
}

// A small form: two fields, a combo box and a button that counts its clicks.
struct Form
{
    // The flag makes the button both auto-default and the dialog's default, which is the case
    // where Enter should press it.
    explicit Form(bool defaultButton)
    {
        auto* layout = new QVBoxLayout(&dialog);
        // The widgets are created without a parent, and adding them to the layout reparents them
        // to the dialog, which then deletes them.
        for (QWidget* field : {static_cast<QWidget*>(first), static_cast<QWidget*>(combo), static_cast<QWidget*>(last),
                               static_cast<QWidget*>(button)})
            layout->addWidget(field);
        // An editable combo box would normally add its text as an item on Enter, and the first
        // Enter test checks that this does not happen.
        combo->setEditable(true);
        button->setAutoDefault(defaultButton);
        button->setDefault(defaultButton);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        dialog.show();
        dialog.activateWindow();
        first->setFocus();
    }
    QDialog dialog;
    QLineEdit* first = new QLineEdit;
    QComboBox* combo = new QComboBox;
    QLineEdit* last = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("确定"));
    int clicks = 0;
};

TEST(EnterKey, MovesToTheNextFieldWhereNoDefaultButtonTakesIt)
{
    quillmark::installEnterNavigation();
    Form form(false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.dialog));
    // Return in the first field moves focus to the combo box. Keypad Enter there moves on to the
    // last field without adding an item or clicking the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(form.combo->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(form.last->hasFocus());
    EXPECT_EQ(form.combo->count(), 0);
    EXPECT_EQ(form.clicks, 0);
}

TEST(EnterKey, ActivatesTheDefaultButtonWhereThereIsOne)
{
    quillmark::installEnterNavigation();
    Form form(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.dialog));
    // With a default button, Return in a field presses it once and focus stays in the field.
    QTest::keyClick(form.first, Qt::Key_Return);
    EXPECT_EQ(form.clicks, 1);
    EXPECT_TRUE(form.first->hasFocus());
}

TEST(EnterKey, PressesTheFocusedButtonRatherThanTheDefault)
{
    quillmark::installEnterNavigation();
    // Runs both with and without a default button. A focused button is pressed by Enter either
    // way, and the default button is pressed only when it has the focus itself.
    for (const bool defaultButton : {true, false}) {
        Form form(defaultButton);
        auto* other = new QPushButton(QStringLiteral("取消"));
        // This button is not auto-default, so only its focus can make Enter press it.
        other->setAutoDefault(false);
        form.dialog.layout()->addWidget(other);
        int otherClicks = 0;
        QObject::connect(other, &QPushButton::clicked, [&otherClicks] { ++otherClicks; });
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form.dialog));
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Return);
        EXPECT_EQ(otherClicks, 1) << defaultButton;
        EXPECT_EQ(form.clicks, 0) << defaultButton;
        form.button->setFocus();
        QTest::keyClick(form.button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(form.clicks, 1) << defaultButton;
        EXPECT_EQ(otherClicks, 1) << defaultButton;
    }
}

TEST(WindowsFontNames, ResolveToTheInstalledChineseFaces)
{
    // QFontInfo reports the face actually used, so after the substitutes are installed each
    // Windows name must resolve to the installed face listed beside it. The test needs those faces
    // on the machine.
    quillmark::installWindowsFontSubstitutes();
    const QList<QPair<QString, QString>> names = {{QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")},
                                                  {QStringLiteral("黑体"), QStringLiteral("WenQuanYi Micro Hei")},
                                                  {QStringLiteral("MS Sans Serif"), QStringLiteral("WenQuanYi Micro Hei")},
                                                  {QStringLiteral("楷体_GB2312"), QStringLiteral("AR PL UKai CN")}};
    for (const auto& [windowsName, face] : names)
        EXPECT_EQ(QFontInfo(QFont(windowsName, 9)).family(), face) << windowsName.toStdString();
    // A name with no substitute gives an empty list.
    EXPECT_TRUE(quillmark::installedFacesFor(QStringLiteral("Arial")).isEmpty());
}

TEST(CenterTopmostWindow, IsShownCentredAndOnTop)
{
    QWidget window;
    window.resize(274, 150);
    quillmark::CenterTopmost(&window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QRect screen = window.screen()->geometry();
    // The window is centred by halving the free space with integer division. On a 1920 by 1080
    // screen at the origin, x is (1920 - 274) / 2 = 823 and y is (1080 - 150) / 2 = 465.
    EXPECT_EQ(window.x(), screen.x() + (screen.width() - 274) / 2);
    EXPECT_EQ(window.y(), screen.y() + (screen.height() - 150) / 2);
}

} // namespace

#include "WindowSeamsTest.moc"
