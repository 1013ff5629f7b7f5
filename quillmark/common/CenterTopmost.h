#pragma once
// Shows a window centred on the screen, above every window that is not itself topmost, without
// waiting for it.
class QWidget;

namespace quillmark {

void CenterTopmost(QWidget* window);

} // namespace quillmark
