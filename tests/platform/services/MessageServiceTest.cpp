#include "platform/services/MessageService.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The real message box, answered as soon as it is shown.
TEST(MessageBoxService, ShowsTextAsPlainTextNeverAsMarkup)
{
    const QString typed = QStringLiteral("<b>某某</b> & <a href=\"x\">公司</a>");
    Qt::TextFormat boxFormat = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxFormat = box->textFormat();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown = label->text();
        labelFormat = label->textFormat();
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

} // namespace
