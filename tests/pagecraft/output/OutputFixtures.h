#pragma once
// Reports of known page and cut-page counts for the output tests, attached from a real flex grid.
#include "pagecraft/Report.h"
#include "platform/widgets/FlexGrid.h"

#include <QString>
#include <memory>

namespace fixtures {

struct GridShape
{
    int columns = 3;
    int rows = 20;          // data rows
    int columnWidth = 3000; // twips
};

// A flex grid of one header row ("H1", "H2", ...) and data cells "r<row>c<col>".
inline std::unique_ptr<FlexGrid> grid(const GridShape& shape)
{
    auto result = std::make_unique<FlexGrid>();
    result->setCols(shape.columns);
    result->setRows(shape.rows + 1);
    result->setFixedRows(1);
    for (int c = 0; c < shape.columns; ++c) {
        result->setColWidth(c, shape.columnWidth);
        result->setTextMatrix(0, c, QStringLiteral("H%1").arg(c + 1));
        for (int r = 1; r <= shape.rows; ++r)
            result->setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c + 1));
    }
    return result;
}

// A report attached to a grid of that shape on a page of width x height twips, computed.
inline std::unique_ptr<pagecraft::Report> report(const GridShape& shape, float width, float height,
                                                 pagecraft::typeOrient orient = pagecraft::Portrait)
{
    auto result = std::make_unique<pagecraft::Report>();
    const auto host = grid(shape);
    result->AttachFlexGrid(host.get());
    result->SetPrinter(width, height, orient);
    result->CalPage();
    return result;
}

} // namespace fixtures
