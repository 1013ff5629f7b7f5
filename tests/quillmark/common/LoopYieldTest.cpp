// The pacer of long loops: when it yields, and which pending events a yield hands on.
#include "quillmark/common/LoopYield.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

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
    LoopYield loop = pacer();
    postKey(&box, QStringLiteral("a"));
    EXPECT_TRUE(yieldsAt(loop, 1030));
    EXPECT_TRUE(yieldsAt(loop, 1060));
    EXPECT_EQ(box.text(), QString());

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

} // namespace
