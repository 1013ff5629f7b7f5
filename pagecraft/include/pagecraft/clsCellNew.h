#pragma once
// A cell of the table body: its text and, once laid out, its place on a page.
#include "pagecraft/Object.h"

#include <QString>

namespace pagecraft {

class PAGECRAFT_EXPORT clsCellNew : public Object
{
public:
    QString progId() const override { return QStringLiteral("Pagecraft.clsCellNew"); }

    QString stringX;
    // Offset from the top of the body on its page, and height, in twips.
    float Top = 0;
    float height = 0;
    qint32 cutpage = 0;
    qint32 page = 0;
    qint32 colFrom = 0;
    qint32 rowFrom = 0;
    qint32 colTo = 0;
    qint32 rowTo = 0;
};

} // namespace pagecraft
