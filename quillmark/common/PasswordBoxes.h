#pragma once
// Every password box of the program shows one "*" for each character typed.
class QLineEdit;

namespace quillmark {

void showPasswordAsStars(QLineEdit* box);

} // namespace quillmark
