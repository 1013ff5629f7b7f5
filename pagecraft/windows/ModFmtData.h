#pragma once
// Numeric text boxes: a box keeps its last accepted text in its tag; leaving it with anything but a
// number in range silently puts that text back.
#include "pagecraft/Global.h"

#include <QString>

class QLineEdit;

namespace pagecraft {

// The last accepted text of a numeric box.
PAGECRAFT_EXPORT QString boxTag(const QLineEdit* box);
PAGECRAFT_EXPORT void setBoxTag(QLineEdit* box, const QString& tag);

// The number a numeric box shows, in the user's locale or plain C notation; 0 when it shows none.
PAGECRAFT_EXPORT double NumberInBox(const QLineEdit* box);

// Accepts the box's text when it is a finite number in min .. max (both included) and shows it with
// the given decimals; otherwise puts the last accepted text back. True when the accepted text
// differs from the one before.
PAGECRAFT_EXPORT bool ValidateNumberBox(QLineEdit* box, qint16 decimals, double max, double min);

// Shows the box's text with the given decimals and makes it the accepted text.
PAGECRAFT_EXPORT void FormatNumberBox(QLineEdit* box, qint16 decimals);

} // namespace pagecraft
