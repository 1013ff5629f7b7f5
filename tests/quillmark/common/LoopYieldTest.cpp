// The pacer of long loops: when it yields, and which pending events a yield hands on, drops or holds
// until the loop ends; the window a loop greys out.
#include "quillmark/common/LoopYield.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace {

using quillmark::DisabledWhileRunning;
using quillmark::LoopYield;

const QEvent::Type kWork = QEvent::Type(QEvent::User + 1);

// Counts the non-input events posted to it; each may run an action.
class Receiver : public QObject
{
public:
    int delivered = 0;
    std::function<void()> onDelivery;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != kWork)
            return QObject::event(event);
        ++delivered;
        if (onDelivery)
            onDelivery();
        return true;
    }
};

void postKey(QWidget* widget, const QString& text)
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text));
}

void postClick(QWidget* widget)
{
    const QPointF at = widget->rect().center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                                                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                            Qt::NoModifier));
}

// A close request as it reaches a window from the window system (the title bar's close button).
void requestClose(QWidget* window)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

class Pacer : public ::testing::Test
{
protected:
    void TearDown() override { QCoreApplication::processEvents(); }

    LoopYield pacer()
    {
        return LoopYield([this] { return now; });
    }
    // Posts one event and tells whether maybeYield() handed it on.
    bool yieldsAt(LoopYield& loop, qint64 milliseconds)
    {
        now = milliseconds;
        const int before = receiver.delivered;
        QCoreApplication::postEvent(&receiver, new QEvent(kWork));
        loop.maybeYield();
        const bool yielded = receiver.delivered > before;
        QCoreApplication::removePostedEvents(&receiver, kWork);
        return yielded;
    }

    qint64 now = 1000;
    Receiver receiver;
};

TEST_F(Pacer, YieldsOnlyOnceItsSliceOf30MsIsOver)
{
    LoopYield loop = pacer();
    const struct
    {
        qint64 at;
        bool yields;
    } steps[] = {{1000, false}, {1029, false}, {1030, true}, {1031, false}, {1059, false}, {1100, true}, {1100, false}};
    for (const auto& step : steps)
        EXPECT_EQ(yieldsAt(loop, step.at), step.yields) << step.at;
}

TEST_F(Pacer, IsDueTellsWithoutYieldingAndYieldNowStartsANewSlice)
{
    LoopYield loop = pacer();
    now = 1030;
    EXPECT_TRUE(loop.isDue());
    EXPECT_TRUE(loop.isDue());
    loop.yieldNow();
    EXPECT_FALSE(loop.isDue());
    EXPECT_FALSE(yieldsAt(loop, 1059));
}

TEST_F(Pacer, HeldInputWaitsForTheLoopToEndWhileOtherEventsGoOn)
{
    QLineEdit box;
    box.show();
    {
        LoopYield loop = pacer();
        postKey(&box, QStringLiteral("a"));
        EXPECT_TRUE(yieldsAt(loop, 1030));
        EXPECT_TRUE(yieldsAt(loop, 1060));
        EXPECT_EQ(box.text(), QString());
        QCoreApplication::processEvents(); // the loop's body, between pauses
        EXPECT_EQ(box.text(), QString());
    }

    QCoreApplication::processEvents(); // the loop is over
    EXPECT_EQ(box.text(), QStringLiteral("a"));
}

TEST_F(Pacer, AWindowOpenedDuringAHeldYieldTakesItsInput)
{
    // A message box that a timer opens inside the yield runs its own event loop: its keys arrive.
    QLineEdit box;
    box.show();
    Receiver quit;
    QEventLoop nested;
    quit.onDelivery = [&nested] { nested.quit(); };
    bool opened = false;
    receiver.onDelivery = [&] {
        if (std::exchange(opened, true))
            return;
        postKey(&box, QStringLiteral("b"));
        QCoreApplication::postEvent(&quit, new QEvent(kWork));
        nested.exec();
    };
    LoopYield loop = pacer();
    EXPECT_TRUE(yieldsAt(loop, 1030));
    EXPECT_EQ(quit.delivered, 1);
    EXPECT_EQ(box.text(), QStringLiteral("b"));
}

TEST_F(Pacer, HeldInputKeepsItsPlaceAheadOfEventsQueuedAfterIt)
{
    QLineEdit box;
    box.show();
    Receiver later;
    QString seenByLater;
    later.onDelivery = [&] { seenByLater = box.text(); };
    postKey(&box, QStringLiteral("x"));
    receiver.onDelivery = [&later] { QCoreApplication::postEvent(&later, new QEvent(kWork)); };
    {
        LoopYield loop = pacer();
        EXPECT_TRUE(yieldsAt(loop, 1030));
        ASSERT_EQ(later.delivered, 0); // queued during the yield: it waits for the loop to end too
    }

    QCoreApplication::processEvents(); // the loop is over
    EXPECT_EQ(later.delivered, 1);
    EXPECT_EQ(seenByLater, QStringLiteral("x"));
}

TEST_F(Pacer, AWindowClosedAndDeletedLaterDuringAYieldOutlivesTheLoop)
{
    // A close() from a timer waits for the loop's end; the window then closes and is deleted later.
    QPointer<QWidget> closing = new QWidget;
    closing->setAttribute(Qt::WA_DeleteOnClose);
    closing->show();
    receiver.onDelivery = [&closing] { closing->close(); };
    {
        LoopYield loop = pacer();
        EXPECT_TRUE(yieldsAt(loop, 1030));
        receiver.onDelivery = nullptr;
        EXPECT_TRUE(yieldsAt(loop, 1060));
        EXPECT_TRUE(yieldsAt(loop, 1090));
        ASSERT_FALSE(closing.isNull());
        EXPECT_TRUE(closing->isVisible());
    }
    QCoreApplication::processEvents(); // the loop is over
    ASSERT_FALSE(closing.isNull());
    EXPECT_FALSE(closing->isVisible());

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // back in the event loop
    EXPECT_TRUE(closing.isNull());
}

TEST_F(Pacer, InputMethodTextIsHeldInOrderWithKeys)
{
    // "a" typed, then 张三 composed by the input method, both in a pause.
    QLineEdit box;
    box.show();
    receiver.onDelivery = [&box] {
        QTest::keyClicks(&box, QStringLiteral("a"));
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("张三"));
        QCoreApplication::sendEvent(&box, &composed);
    };
    {
        LoopYield loop = pacer();
        EXPECT_TRUE(yieldsAt(loop, 1030));
        EXPECT_EQ(box.text(), QString());
    }
    QCoreApplication::processEvents(); // the loop is over
    EXPECT_EQ(box.text(), QStringLiteral("a张三"));
}

TEST_F(Pacer, HeldInputGoesOnlyBackInTheLoopsEventLoopToAWindowThatCanTakeIt)
{
    // A key typed into a box in a pause; what runs between the loop's end and the return to the
    // event loop that ran the loop decides whether the box still takes it.
    const struct
    {
        const char* name;
        std::function<void()> afterTheLoop;
        QString typed;
    } cases[] = {
        {"nothing", [] {}, QStringLiteral("a")},
        {"a modal window's own event loop runs first",
         [] {
             QDialog modal;
             QMetaObject::invokeMethod(&modal, &QDialog::reject, Qt::QueuedConnection);
             modal.exec();
         },
         QString()},
        {"a modal window is open",
         [] {
             auto* modal = new QDialog;
             modal->setAttribute(Qt::WA_DeleteOnClose);
             modal->setModal(true);
             modal->show();
             QMetaObject::invokeMethod(modal, &QDialog::close, Qt::QueuedConnection);
         },
         QString()},
    };
    for (const auto& c : cases) {
        now = 1000;
        QWidget window;
        auto* box = new QLineEdit(&window);
        window.show();
        {
            LoopYield loop = pacer();
            postKey(box, QStringLiteral("a"));
            EXPECT_TRUE(yieldsAt(loop, 1030));
        }
        c.afterTheLoop();
        QCoreApplication::processEvents(); // back in the event loop that ran the loop
        QCoreApplication::processEvents();
        EXPECT_EQ(box->text(), c.typed) << c.name;
    }
}

TEST_F(Pacer, AnObjectDeletedLaterInAPauseIsDeletedOnceBackInTheEventLoop)
{
    QPointer<Receiver> doomed = new Receiver;
    receiver.onDelivery = [&doomed] { doomed->deleteLater(); };
    {
        LoopYield loop = pacer();
        EXPECT_TRUE(yieldsAt(loop, 1030));
        receiver.onDelivery = nullptr;
        EXPECT_TRUE(yieldsAt(loop, 1060)); // the delete comes up in this pause
        ASSERT_FALSE(doomed.isNull());
        QCoreApplication::postEvent(doomed, new QEvent(kWork)); // something else for it as the loop ends
    }
    QCoreApplication::processEvents(); // the loop is over
    ASSERT_FALSE(doomed.isNull());
    EXPECT_EQ(doomed->delivered, 1);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // back in the event loop
    EXPECT_TRUE(doomed.isNull());
}

TEST_F(Pacer, ADialogDoneInAPauseClosesWithItsResultOnceTheLoopIsOver)
{
    // The loop runs in the dialog (its load after a click, say); a timer finishes the dialog in a
    // pause. The dialog stays open until the loop is over, then exec() returns the result given.
    const struct
    {
        const char* name;
        bool greyedOut;
        int result;
    } cases[] = {{"accept()", false, QDialog::Accepted}, {"accept() of a greyed-out dialog", true, QDialog::Accepted},
                 {"done(2) of a greyed-out dialog", true, 2}, {"reject()", false, QDialog::Rejected}};
    for (const auto& c : cases) {
        now = 1000;
        QDialog dialog;
        QList<int> finished;
        int accepted = 0;
        int rejected = 0;
        QObject::connect(&dialog, &QDialog::finished, [&finished](int result) { finished << result; });
        QObject::connect(&dialog, &QDialog::accepted, [&accepted] { ++accepted; });
        QObject::connect(&dialog, &QDialog::rejected, [&rejected] { ++rejected; });
        bool openAtTheLoopsEnd = false;
        Receiver run;
        run.onDelivery = [&] {
            {
                std::optional<DisabledWhileRunning> greyed;
                if (c.greyedOut)
                    greyed.emplace(&dialog);
                LoopYield loop = pacer();
                receiver.onDelivery = [&] { dialog.done(c.result); };
                EXPECT_TRUE(yieldsAt(loop, 1030));
                receiver.onDelivery = nullptr;
                openAtTheLoopsEnd = dialog.isVisible();
            }
            // The operator closes a dialog that was left open.
            QMetaObject::invokeMethod(&dialog, [&dialog] { if (dialog.isVisible()) dialog.close(); }, Qt::QueuedConnection);
        };
        QCoreApplication::postEvent(&run, new QEvent(kWork));
        EXPECT_EQ(dialog.exec(), c.result) << c.name;
        EXPECT_TRUE(openAtTheLoopsEnd) << c.name;
        EXPECT_EQ(finished, QList<int>{c.result}) << c.name;
        EXPECT_EQ(accepted, c.result == QDialog::Accepted ? 1 : 0) << c.name;
        EXPECT_EQ(rejected, c.result == QDialog::Rejected ? 1 : 0) << c.name;
    }
}

// A window that counts the close events that reach it.
class CountedClose : public QWidget
{
public:
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        QWidget::closeEvent(event);
    }
};

TEST_F(Pacer, ACloseRequestInAPauseWaitsForTheLoopsEnd)
{
    const struct
    {
        const char* name;
        bool shown;
        std::function<void(QWidget*)> request;
    } cases[] = {
        {"close button", true, [](QWidget* window) { requestClose(window); }},
        {"posted close", true,
         [](QWidget* window) { QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent); }},
        {"window system window's close()", true, [](QWidget* window) { window->windowHandle()->close(); }},
        {"widget's close()", true, [](QWidget* window) { window->close(); }},
        {"close() of a window not shown", false, [](QWidget* window) { window->close(); }},
    };
    for (const auto& c : cases) {
        now = 1000;
        CountedClose window;
        window.setVisible(c.shown);
        receiver.onDelivery = [&] { c.request(&window); };
        {
            LoopYield loop = pacer();
            EXPECT_TRUE(yieldsAt(loop, 1030));
            receiver.onDelivery = nullptr;
            EXPECT_TRUE(yieldsAt(loop, 1060));
            EXPECT_EQ(window.closeEvents, 0) << c.name;
            EXPECT_EQ(window.isVisible(), c.shown) << c.name;
        }
        QCoreApplication::processEvents(); // the loop is over
        EXPECT_EQ(window.closeEvents, 1) << c.name;
        EXPECT_FALSE(window.isVisible()) << c.name;
    }
}

// A key event that counts the copies made of it.
class CountedKey : public QKeyEvent
{
public:
    static inline int copies = 0;
    using QKeyEvent::QKeyEvent;
    CountedKey* clone() const override
    {
        ++copies;
        return new CountedKey(*this);
    }
};

// Counts the pointer moves that reach it.
class MoveCounter : public QWidget
{
public:
    int moves = 0;

protected:
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

TEST_F(Pacer, APauseCostsTheSameHoweverMuchInputIsHeldAndMovesAreNotHeld)
{
    constexpr int kKeys = 500;
    QLineEdit box;
    box.show();
    MoveCounter pad;
    pad.setMouseTracking(true);
    pad.resize(40, 40);
    pad.show();
    CountedKey::copies = 0;
    {
        LoopYield loop = pacer();
        for (int i = 0; i < kKeys; ++i) {
            QCoreApplication::postEvent(&box, new CountedKey(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("k")));
            QCoreApplication::postEvent(&pad, new QMouseEvent(QEvent::MouseMove, QPointF(5, 5), pad.mapToGlobal(QPointF(5, 5)),
                                                              Qt::NoButton, Qt::NoButton, Qt::NoModifier));
        }
        // Each held key is copied once, in the pause it arrived in; later pauses do not touch it.
        QList<int> copiesAfterEachPause;
        for (int pause = 1; pause <= 4; ++pause) {
            EXPECT_TRUE(yieldsAt(loop, 1000 + 30 * pause));
            copiesAfterEachPause << CountedKey::copies;
        }
        EXPECT_EQ(copiesAfterEachPause, (QList<int>{kKeys, kKeys, kKeys, kKeys}));
        EXPECT_EQ(box.text(), QString());
    }
    QCoreApplication::processEvents(); // the loop is over
    EXPECT_EQ(box.text(), QString(kKeys, QLatin1Char('k')));
    EXPECT_EQ(CountedKey::copies, kKeys);
    EXPECT_EQ(pad.moves, 0);
}

TEST_F(Pacer, HeldInputNeverReachesAnEventLoopOfTheLoopsBody)
{
    // A shortcut pressed in a pause, then a message box that the loop's body opens (its own event
    // loop) before the loop goes on; also when the pause was a nested loop's that is over by then.
    QWidget window;
    auto* command = new QAction(&window);
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    window.addAction(command);
    int runs = 0;
    QObject::connect(command, &QAction::triggered, [&runs] { ++runs; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto openMessageBox = [] {
        QEventLoop box;
        Receiver answer;
        answer.onDelivery = [&box] { box.quit(); };
        QCoreApplication::postEvent(&answer, new QEvent(kWork));
        box.exec();
    };
    for (const bool pauseOfANestedLoop : {false, true}) {
        now = 1000;
        runs = 0;
        receiver.onDelivery = [&window] { QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier); };
        {
            LoopYield loop = pacer();
            if (pauseOfANestedLoop) {
                LoopYield nested = pacer();
                EXPECT_TRUE(yieldsAt(nested, 1030));
            } else {
                EXPECT_TRUE(yieldsAt(loop, 1030));
            }
            receiver.onDelivery = nullptr;
            openMessageBox();
            EXPECT_EQ(runs, 0) << pauseOfANestedLoop;
        }
        QCoreApplication::processEvents(); // the loop is over
        EXPECT_EQ(runs, 1) << pauseOfANestedLoop;
    }
}

// A window that a loop greys out, with a button and a box, beside a window that stays enabled.
class GreyedOutLoop : public Pacer
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&busy);
        layout->addWidget(button);
        layout->addWidget(busyBox);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        busy.show();
        otherBox.show();
    }

    QWidget busy;
    QPushButton* button = new QPushButton(QStringLiteral("删除"), &busy);
    QLineEdit* busyBox = new QLineEdit(&busy);
    QLineEdit otherBox;
    int clicks = 0;
};

TEST_F(GreyedOutLoop, InputForTheGreyedWindowIsDroppedAndInputForAnotherWaitsInOrder)
{
    {
        const DisabledWhileRunning disabled(&busy);
        LoopYield loop = pacer();
        postClick(button);
        postKey(busyBox, QStringLiteral("a"));
        postKey(&otherBox, QStringLiteral("x"));
        receiver.onDelivery = [this] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClicks(busyBox, QStringLiteral("b"));
            QTest::keyClicks(&otherBox, QStringLiteral("y"));
            requestClose(&busy);
        };
        EXPECT_TRUE(yieldsAt(loop, 1030));
        receiver.onDelivery = nullptr;
        EXPECT_TRUE(yieldsAt(loop, 1060));
        EXPECT_EQ(otherBox.text(), QString());
        postClick(button); // after the loop's last yield, while the window is still greyed out
    }
    EXPECT_TRUE(busy.isEnabled());

    QCoreApplication::processEvents(); // the loop is over
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(busyBox->text(), QString());
    EXPECT_TRUE(busy.isVisible());
    EXPECT_EQ(otherBox.text(), QStringLiteral("xy"));
}

TEST_F(GreyedOutLoop, TheControlThatHadTheFocusGetsItBack)
{
    busyBox->setFocus();
    {
        const DisabledWhileRunning disabled(&busy);
        EXPECT_EQ(busy.focusWidget(), nullptr); // greying out takes it away
    }
    EXPECT_EQ(busy.focusWidget(), busyBox);
}

TEST_F(GreyedOutLoop, TheWindowGetsItsOwnEnabledStateBack)
{
    const struct
    {
        bool disable;
        bool enabledBefore;
        bool enabledDuring;
    } cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, false}};
    for (const auto& c : cases) {
        busy.setEnabled(c.enabledBefore);
        {
            const DisabledWhileRunning disabled(&busy, c.disable);
            EXPECT_EQ(busy.isEnabled(), c.enabledDuring) << c.disable << c.enabledBefore;
        }
        EXPECT_EQ(busy.isEnabled(), c.enabledBefore) << c.disable << c.enabledBefore;
    }
}

} // namespace
