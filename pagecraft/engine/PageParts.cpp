/*
 * Checks page ranges and scales, walks the page parts of a range for printing and image export,
 * and works out the progress percentage.
 */
#include "PageParts.h"

#include "pagecraft/clsText.h"

namespace pagecraft {

bool pagesAccepted(const PageRange& range, int pages)
{
    return range.pageFrom > 0 && range.pageTo >= range.pageFrom && range.pageTo <= pages;
}

bool scaleAccepted(float sRate)
{
    return sRate >= 0.1f && sRate <= 5.0f;
}

bool forEachPagePart(const PageRange& range, int cutpages, const std::function<bool(int, int)>& part,
                     const std::function<void(int)>& pageDone)
{
    for (int page = range.pageFrom; page <= range.pageTo; ++page) {
        for (int cutpage = 1; cutpage <= cutpages; ++cutpage) {
            // For pages 2 cut 3 to 4 cut 1 with 5 cut pages, the walk visits 2/3 to 2/5, all of
            // page 3, then 4/1.
            const bool beforeRange = page == range.pageFrom && cutpage < range.cutPageFrom;
            const bool afterRange = page == range.pageTo && cutpage > range.cutPageTo;
            if (!beforeRange && !afterRange && !part(page, cutpage))
                return false;
        }
        if (pageDone)
            pageDone(page);
    }
    return true;
}

int pagesDonePercent(const PageRange& range, int page)
{
    // From pages 1 to 3, after page 2 the share is 2/3, so 66.67 rounds to 67.
    const double done = double(page - range.pageFrom + 1) / double(range.pageTo - range.pageFrom + 1);
    return int(roundHalfEven(done * 100));
}

} // namespace pagecraft
