#pragma once
// Pagecraft's windows on a sample order list of 160 rows: the preview at 100 %, at "整页" and at
// "双页" with margin lines, the printer and image dialogs, the five tabs of the settings window
// and the text editor (pagecraft-*.png).
#include <QDir>

namespace screenshots {

bool takePagecraftShots(const QDir& out);

} // namespace screenshots
