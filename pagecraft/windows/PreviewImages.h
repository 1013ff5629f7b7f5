#pragma once
// The preview's own pictures: one toolbar image per button key and the two hand pointers of the
// page area, drawn in code.
#include <QCursor>
#include <QIcon>
#include <QString>

namespace pagecraft::preview_images {

// The image of a toolbar button: "printer", "export", "set", "margin", "zoom", "help", "quit".
QIcon toolbarImage(const QString& key);

// 32 x 32 hands with their hot spot at the top-left corner: open (ARROW) and closed (MOVE).
QCursor openHand();
QCursor closedHand();

} // namespace pagecraft::preview_images
