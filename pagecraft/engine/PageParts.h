#pragma once
// A range of page parts (one page in one cut page) as printing and image export address it: first
// page and cut page to last page and cut page, the cut-page limits applying to the first and the
// last page of the range only.
#include <functional>

namespace pagecraft {

struct PageRange
{
    int pageFrom = 0;
    int cutPageFrom = 0;
    int pageTo = 0;
    int cutPageTo = 0;
};

// pageFrom above 0, pageTo not below pageFrom and not beyond pages. Cut pages are not tested.
bool pagesAccepted(const PageRange& range, int pages);

// A scale from 0.1 (as a 32-bit float) to 5.
bool scaleAccepted(float sRate);

// Visits the parts of the range in order, page by page and within each page cut page 1 to
// cutpages. A part that returns false ends the walk with false. pageDone runs after the last cut
// page of each page, whether or not any of its parts was visited.
bool forEachPagePart(const PageRange& range, int cutpages, const std::function<bool(int page, int cutpage)>& part,
                     const std::function<void(int page)>& pageDone = {});

// The share of the range's pages done after page, in percent, rounded half to even.
int pagesDonePercent(const PageRange& range, int page);

} // namespace pagecraft
