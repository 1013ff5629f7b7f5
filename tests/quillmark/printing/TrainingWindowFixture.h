#pragma once
// The print-training window opened in a program folder with its settings, driven by object name.
#include "tests/quillmark/printing/InvoicePrintFixture.h"

#include "quillmark/printing/FrmModual1_PrintTrain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace printing_testing {

class TrainingWindowFixture : public InvoicePrintFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the window (closing one left open) and waits until it has the focus.
    quillmark::FrmModual1_PrintTrain* openTraining();

    template <class W = QWidget>
    W* control(const QString& name) const
    {
        W* found = window->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* row(const char* column, int index) const
    {
        return control<QLineEdit>(QStringLiteral("%1_%2").arg(QLatin1String(column)).arg(index));
    }
    QPushButton* button(const char* name) const { return control<QPushButton>(QString::fromLatin1(name)); }
    QPlainTextEdit* payer() const { return control<QPlainTextEdit>(QStringLiteral("Txtpayer")); }

    // Selects the list item and double-clicks it, as the operator adds a row.
    void addItem(int listRow = 0);
    // Types text into a box and leaves it for the payer box, as Tab would; the box's check runs.
    void type(QLineEdit* box, const QString& text);
    // A practice invoice that passes every check: one row "测试项目1" of the given amount, 商业.
    void fillValidInvoice(const QString& amount = QStringLiteral("100.00"));
    QString focusName() const;
    // The last message shown.
    testing_support::RecordedMessage lastMessage() const;

    quillmark::FrmModual1_PrintTrain* window = nullptr;
};

} // namespace printing_testing
