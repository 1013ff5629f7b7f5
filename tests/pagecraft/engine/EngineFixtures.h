/*
 * Builds the column headers and bodies that the engine tests check. header gives every row and
 * column one single-cell clsCell, centred and bordered. body gives each column one clsText format
 * (width, line height, border) and one clsCellNew per row that carries only its text, then flags
 * the merge columns. Both set the grid size with SetColRows before adding any cell, and number
 * rows and columns from 1.
 */
#pragma once
// Small builders of column headers and bodies for the engine tests.
#include "pagecraft/clsColHeader.h"
#include "pagecraft/clsContent.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace fixtures {

// A header grid of texts[row][col]; column c is widths[c] wide, row r rowHeights[r] high (300).
inline std::shared_ptr<pagecraft::clsColHeader> header(const std::vector<QStringList>& texts,
                                                       const std::vector<float>& widths,
                                                       const std::vector<float>& rowHeights = {})
{
    auto result = std::make_shared<pagecraft::clsColHeader>();
    result->SetColRows(int(widths.size()), int(texts.size()));
    for (int r = 0; r < int(texts.size()); ++r) {
        for (int c = 0; c < int(widths.size()); ++c) {
            auto cell = std::make_shared<pagecraft::clsCell>();
            cell->colFrom = cell->colTo = c + 1;
            cell->rowFrom = cell->rowTo = r + 1;
            cell->text->stringX = texts[size_t(r)][c];
            cell->text->width = widths[size_t(c)];
            cell->text->Align = pagecraft::tymiddle;
            cell->text->drawBorder = true;
            // Without rowHeights every row is 300; otherwise the list needs one entry per text
            // row.
            const float height = rowHeights.empty() ? 300 : rowHeights[size_t(r)];
            cell->text->height = cell->text->rowheight = height;
            result->SetCell(cell);
        }
    }
    return result;
}

// A body of columns[col][row] texts; every column `width` wide with line height `lineHeight`.
inline std::shared_ptr<pagecraft::clsContent> body(const std::vector<QStringList>& columns, float width = 3000,
                                                   float lineHeight = 300, const std::vector<int>& mergeCols = {})
{
    auto result = std::make_shared<pagecraft::clsContent>();
    // The row count comes from the first column, so every other column must have at least that
    // many texts.
    const int rows = columns.empty() ? 0 : int(columns.front().size());
    result->SetColRows(int(columns.size()), rows);
    for (int c = 0; c < int(columns.size()); ++c) {
        auto format = std::make_shared<pagecraft::clsText>();
        format->width = width;
        format->rowheight = lineHeight;
        format->drawBorder = true;
        result->SetColText(c + 1, format);
        for (int r = 0; r < rows; ++r) {
            auto cell = std::make_shared<pagecraft::clsCellNew>();
            cell->colFrom = cell->colTo = c + 1;
            cell->rowFrom = cell->rowTo = r + 1;
            cell->stringX = columns[size_t(c)][r];
            result->SetCell(cell);
        }
    }
    // Merge flags take 1-based column numbers and are set after all cells exist.
    for (int c : mergeCols)
        result->SetMergeCol(c, true);
    return result;
}

// n one-line texts "r1", "r2", ...
inline QStringList numbered(int n)
{
    QStringList texts;
    for (int i = 1; i <= n; ++i)
        texts << QStringLiteral("r%1").arg(i);
    return texts;
}

} // namespace fixtures
