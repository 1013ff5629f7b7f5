#include "platform/services/DialogService.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The real font-and-colour dialog, answered as soon as it is shown: its title, the font it opens
// with, and nothing back when it is cancelled.
TEST(FontAndColorDialog, opensOnTheGivenFontAndGivesBackTheChoiceOrNothing)
{
    // An installed family with a bold face, so the dialog's lists hold it.
    QString family;
    for (const QString& candidate : QFontDatabase::families())
        if (family.isEmpty() && QFontDatabase::styles(candidate).contains(QStringLiteral("Bold")))
            family = candidate;
    ASSERT_FALSE(family.isEmpty());
    QFont font(family);
    font.setPointSizeF(12);
    font.setBold(true);
    const services::FontAndColor initial{font, QColor(10, 20, 30)};
    for (const bool accept : {false, true}) {
        QString title;
        QFont shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            auto* fonts = dialog->findChild<QFontDialog*>();
            ASSERT_NE(fonts, nullptr);
            shown = fonts->currentFont();
            accept ? dialog->accept() : dialog->reject();
        });
        const auto chosen = services::DialogService::instance().fontAndColor(nullptr, QStringLiteral("字体颜色"), initial);
        EXPECT_EQ(title, QStringLiteral("字体颜色"));
        EXPECT_TRUE(shown.bold());
        EXPECT_EQ(shown.pointSizeF(), 12);
        ASSERT_EQ(chosen.has_value(), accept);
        if (accept) {
            EXPECT_EQ(chosen->color, QColor(10, 20, 30));
            EXPECT_TRUE(chosen->font.bold());
            EXPECT_EQ(chosen->font.pointSizeF(), 12);
        }
    }
}

} // namespace
