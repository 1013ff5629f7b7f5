/*
 * Small helpers for the report windows that centre a window on its screen, select a box's whole
 * text and toggle the clickable look of a view's header.
 */
#include "pagecraft/windows/ModDeclare.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTreeView>

namespace pagecraft {

void CenterForm(QWidget* window)
{
    if (!window)
        return;
    // A window not yet on a screen is centred on the primary one.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect whole = screen->geometry();
    // The frame size includes title bar and borders: a 800 pixel wide frame on a 1920 pixel screen
    // starts at x 560.
    const QSize outer = window->frameGeometry().size();
    window->move(whole.left() + (whole.width() - outer.width()) / 2,
                 whole.top() + (whole.height() - outer.height()) / 2);
}

void SelectAllText(QLineEdit* box)
{
    if (!box)
        return;
    box->setFocus(Qt::OtherFocusReason);
    box->setSelection(0, int(box->text().size()));
}

void FlatListViewHeader(QWidget* listView)
{
    // The header itself is accepted as well; any other widget leaves header null and nothing
    // changes.
    QHeaderView* header = qobject_cast<QHeaderView*>(listView);
    if (auto* tree = qobject_cast<QTreeView*>(listView))
        header = tree->header();
    else if (auto* table = qobject_cast<QTableView*>(listView))
        header = table->horizontalHeader();
    if (!header)
        return;
    // The new state is the opposite of the current one, which makes the call a toggle.
    const bool buttons = header->sectionsClickable();
    header->setSectionsClickable(!buttons);
    header->setHighlightSections(!buttons);
}

} // namespace pagecraft
