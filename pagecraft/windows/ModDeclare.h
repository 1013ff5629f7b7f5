#pragma once
// Window routines the report windows share: centring, selecting a box's text, flat list headers.
#include "pagecraft/Global.h"

class QLineEdit;
class QWidget;

namespace pagecraft {

// Centres the window on its whole screen (not only the work area).
PAGECRAFT_EXPORT void CenterForm(QWidget* window);

// Focuses the box (where it can take the focus) and selects its whole text.
PAGECRAFT_EXPORT void SelectAllText(QLineEdit* box);

// Toggles the push-button look of a list view's column header: pressing a caption then shows no
// pressed state; a second call restores it. Takes a tree, table or list view (or its header).
PAGECRAFT_EXPORT void FlatListViewHeader(QWidget* listView);

} // namespace pagecraft
