#include "quillmark/common/PasswordBoxes.h"

#include <QLineEdit>

namespace quillmark {

void showPasswordAsStars(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // The style would draw its own mask character; the style sheet chooses "*" (code 42) instead.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

} // namespace quillmark
