/*
 * Sets up and drives the print-training window for the tests: SetUp fixes the clock and writes the
 * issuer name, invoice form and field positions before any window opens, and the helpers open the
 * window, add rows from its list, type into boxes and read focus and messages.
 */
#include "tests/quillmark/printing/TrainingWindowFixture.h"

#include "platform/services/Clock.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/WindowRegistry.h"

#include <QApplication>
#include <QTest>

namespace printing_testing {

void TrainingWindowFixture::SetUp()
{
    InvoicePrintFixture::SetUp();
    // A fixed day keeps the date box and the data question's date predictable; TearDown clears it.
    services::Clock::fix(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
    setting(QStringLiteral("USER"), QStringLiteral("USERNAME"), QStringLiteral("张三"));
    writeInvoiceForm();
    writePositions();
}

void TrainingWindowFixture::TearDown()
{
    services::Clock::fix(QDateTime());
    window = nullptr;
    InvoicePrintFixture::TearDown();
}

quillmark::FrmModual1_PrintTrain* TrainingWindowFixture::openTraining()
{
    // Closing what is left open keeps one training window at a time.
    shell_testing::destroyOpenWindows();
    window = quillmark::openWindow<quillmark::FrmModual1_PrintTrain>();
    window->show();
    window->activateWindow();
    // Focus checks need the window active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

void TrainingWindowFixture::addItem(int listRow)
{
    auto* list = control<QTreeWidget>(QStringLiteral("LstTax"));
    QTreeWidgetItem* item = list->topLevelItem(listRow);
    list->setCurrentItem(item);
    // Emitting the signal adds the row without a real mouse event.
    emit list->itemDoubleClicked(item, 0);
}

void TrainingWindowFixture::type(QLineEdit* box, const QString& text)
{
    // Focus goes in before the text is set so that leaving for the payer runs the box's check.
    box->setFocus(Qt::TabFocusReason);
    box->setText(text);
    payer()->setFocus(Qt::TabFocusReason);
}

void TrainingWindowFixture::fillValidInvoice(const QString& amount)
{
    addItem(0);
    type(row("Txtsubamount", 0), amount);
    control<QComboBox>(QStringLiteral("Combohy"))->setCurrentIndex(1);
    // Messages from filling are dropped, so tests see only their own.
    messages.clear();
}

QString TrainingWindowFixture::focusName() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

testing_support::RecordedMessage TrainingWindowFixture::lastMessage() const
{
    return messages.messages().isEmpty() ? testing_support::RecordedMessage{} : messages.messages().last();
}

} // namespace printing_testing
