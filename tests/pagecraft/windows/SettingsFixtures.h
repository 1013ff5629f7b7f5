#pragma once
// Helpers for the settings window and text editor tests: driving a nested modal window, leaving a
// box, comparing text items field by field.
#include "pagecraft/clsText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace settings_fixtures {

// Types into a box and leaves it, as the user does.
inline void typeInto(QLineEdit* box, const QString& text)
{
    box->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

// Runs open(), which may show a modal window; act gets that window (or null when none came up) and
// must close it. Pending work of the timer is done before returning, so nothing is left behind.
inline void withModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        acted = true;
        QWidget* modal = QApplication::activeModalWidget();
        act(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
    open();
    while (!acted)
        QCoreApplication::processEvents();
}

// Every field of two text items, the tag and the orientation included.
inline void expectSameText(const pagecraft::clsText& a, const pagecraft::clsText& b, const std::string& where)
{
    EXPECT_EQ(a.stringX, b.stringX) << where;
    EXPECT_EQ(a.fieldtype, b.fieldtype) << where;
    EXPECT_EQ(a.showzero, b.showzero) << where;
    EXPECT_EQ(a.decimalnumber, b.decimalnumber) << where;
    EXPECT_EQ(a.usesperator, b.usesperator) << where;
    EXPECT_EQ(a.Align, b.Align) << where;
    EXPECT_EQ(a.drawBorder, b.drawBorder) << where;
    EXPECT_EQ(a.FontName, b.FontName) << where;
    EXPECT_EQ(a.fontsize, b.fontsize) << where;
    EXPECT_EQ(a.FontBold, b.FontBold) << where;
    EXPECT_EQ(a.FontItalic, b.FontItalic) << where;
    EXPECT_EQ(a.FontUnderLine, b.FontUnderLine) << where;
    EXPECT_EQ(a.FontStrikeThru, b.FontStrikeThru) << where;
    EXPECT_EQ(a.ForeColor, b.ForeColor) << where;
    EXPECT_EQ(a.autowrap, b.autowrap) << where;
    EXPECT_EQ(a.autotrim, b.autotrim) << where;
    EXPECT_EQ(a.width, b.width) << where;
    EXPECT_EQ(a.height, b.height) << where;
    EXPECT_EQ(a.rowheight, b.rowheight) << where;
    EXPECT_EQ(a.Left, b.Left) << where;
    EXPECT_EQ(a.Top, b.Top) << where;
    EXPECT_EQ(a.tag, b.tag) << where;
    EXPECT_EQ(a.orient(), b.orient()) << where;
}

} // namespace settings_fixtures
