/*
 * Tests widgets::LeaveCheck, which runs a check when the user moves the focus out of a line edit.
 * When the check returns a non-empty text, it shows that text as a message and puts the focus back
 * in the field with the text selected. The fixture builds and shows a window with the checked
 * field, a second field and a button. It counts each run of the check in runs and reads the
 * messages sent back from messages. The tests cover a refused and then an accepted Tab, a button
 * click that is swallowed while the check refuses, a real modal box taking the focus, and focus
 * moves made by the program.
 */
#include "platform/widgets/LeaveCheck.h"

#include "tests/support/ScriptedServices.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with a checked field (refused while it holds "bad"), a second field and a button.
class LeaveCheckWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout reparents the three widgets into window, so the raw pointers created in the
        // member initialisers are deleted by window.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(next);
        layout->addWidget(button);
        // The check accepts by returning an empty QString and refuses only the exact text "bad".
        // Every call, accepted or not, increments runs.
        widgets::LeaveCheck::attach(
            field, [this] { ++runs; return field->text() == u"bad" ? QStringLiteral("refused") : QString(); },
            QStringLiteral("提示"), services::MessageIcon::Warning);
        window.show();
        // Focus can only be given and observed in an active window. The ASSERT ends SetUp, and so
        // the test, if the window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The field starts with the focus, so each test's first Tab or click is a leave from the
        // checked field.
        field->setFocus();
    }

    QWidget window;
    QLineEdit* field = new QLineEdit;
    QLineEdit* next = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("OK"));
    testing_support::ScriptedMessages messages;
    // Counts every run of the check, accepted or refused, so tests can prove that some focus
    // changes run none.
    int runs = 0;
};

TEST_F(LeaveCheckWindow, ARefusalKeepsTheFocusWithTheTextSelected)
{
    field->setText(QStringLiteral("bad"));
    // Leaving with "bad" gives exactly one message, carrying the title and icon that were passed
    // to attach.
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("refused")});
    EXPECT_EQ(messages.messages().first().title, QStringLiteral("提示"));
    EXPECT_EQ(messages.messages().first().icon, services::MessageIcon::Warning);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("bad"));

    // The same Tab with passing text moves on to next, and no second message appears, so an
    // accepted check shows nothing.
    field->setText(QStringLiteral("good"));
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(LeaveCheckWindow, TheClickOfTheButtonThatTookTheFocusIsSwallowedOnce)
{
    QSignalSpy clicks(button, &QPushButton::clicked);
    field->setText(QStringLiteral("bad"));
    // The press gives the button the focus, which runs the check. The refusal takes the focus back
    // and the click never emits clicked.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(messages.texts().size(), 1);
    // After the text passes, the next click reaches the button, so only the click that caused the
    // refusal is swallowed.
    field->setText(QStringLiteral("good"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

// Shows each message in a real modal box that closes itself once it is up.
class RealBoxes final : public services::MessageService
{
public:
    // Registers itself as the message service for its lifetime and unregisters in the destructor,
    // so later tests do not reach a destroyed object.
    RealBoxes() { install(this); }
    ~RealBoxes() override { install(nullptr); }
    services::MessageAnswer show(QWidget* parent, const QString& text, const QString& title, services::MessageIcon,
                                 services::MessageButtons) override
    {
        ++shown;
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
        // The zero-delay timer fires once exec's loop is running. It waits for the box to become
        // active, which takes the focus from the field, records that, and then accepts to end
        // exec.
        QTimer::singleShot(0, &box, [&box] {
            if (QTest::qWaitForWindowActive(&box))
                boxHadFocus = true;
            box.accept();
        });
        box.exec();
        return services::MessageAnswer::Ok;
    }
    int shown = 0;
    // Static so the timer lambda, which captures only box, can set it without capturing this.
    static inline bool boxHadFocus = false;
};

TEST_F(LeaveCheckWindow, TheMessageBoxTakingTheFocusRunsNoSecondCheck)
{
    RealBoxes boxes;
    field->setText(QStringLiteral("bad"));
    // The refusal opens a real box that takes the focus while the check is still reporting, which
    // is the leave that must not start a second check.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(boxes.shown, 1);
    EXPECT_TRUE(RealBoxes::boxHadFocus);
    // A window system activates the window again when the box goes; the offscreen platform does not.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // One run in all: neither the loss of focus to the box nor the window's reactivation ran the
    // check again.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("bad"));
}

TEST_F(LeaveCheckWindow, MovesByTheProgramAndDisabledFieldsRunNoCheck)
{
    field->setText(QStringLiteral("bad"));
    // Both focus changes below happen with "bad" in the field, so any check would have counted in
    // runs and shown "refused".
    next->setFocus(); // the program moves the focus
    field->setFocus();
    field->setEnabled(false); // the focus leaves a disabled field
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
