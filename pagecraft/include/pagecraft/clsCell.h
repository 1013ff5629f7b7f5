#pragma once
// A cell of the column header: its text item and the rectangle of grid cells it covers.
#include "pagecraft/clsText.h"

#include <memory>

namespace pagecraft {

class PAGECRAFT_EXPORT clsCell : public Object
{
public:
    QString progId() const override { return QStringLiteral("Pagecraft.clsCell"); }

    std::shared_ptr<clsText> text = std::make_shared<clsText>();
    bool bDone = false;
    qint32 cutpage = 0;
    qint32 page = 0;
    qint32 colFrom = 0;
    qint32 rowFrom = 0;
    qint32 colTo = 0;
    qint32 rowTo = 0;
    // Lines of text the merged cell needs.
    qint32 rows = 0;
    // First and last physical row of the merged cell.
    qint32 fRowFrom = 0;
    qint32 fRowTo = 0;
};

} // namespace pagecraft
