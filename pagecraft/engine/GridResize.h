#pragma once
// Resizing a row-major grid of cells, keeping the entries that still fit.
#include <algorithm>
#include <vector>

namespace pagecraft {

template <typename Grid>
Grid resizedGrid(const Grid& cells, int oldCols, int oldRows, int cols, int rows)
{
    Grid resized(size_t(cols) * size_t(rows));
    for (int r = 0; r < std::min(oldRows, rows); ++r) {
        for (int c = 0; c < std::min(oldCols, cols); ++c)
            resized[size_t(r) * size_t(cols) + size_t(c)] = cells[size_t(r) * size_t(oldCols) + size_t(c)];
    }
    return resized;
}

} // namespace pagecraft
