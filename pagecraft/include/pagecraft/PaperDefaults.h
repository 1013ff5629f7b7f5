#pragma once
// Where a new report takes its page size and orientation from: the default printer. Tests replace
// the source so that a report's defaults do not depend on the machine.
#include "pagecraft/Global.h"

#include <functional>

namespace pagecraft {

struct PaperDefaults
{
    bool available = false; // false: no printer is installed
    float width = 0;        // twips, whole numbers
    float height = 0;
    typeOrient orient = Portrait;
};

// The page of the default printer (or of the first installed one); unavailable without printers.
PAGECRAFT_EXPORT PaperDefaults platformPaperDefaults();

// Replaces the source of the defaults; an empty function goes back to the platform printer.
PAGECRAFT_EXPORT void setPaperDefaultsSource(std::function<PaperDefaults()> source);

// The defaults from the source in use.
PAGECRAFT_EXPORT PaperDefaults currentPaperDefaults();

} // namespace pagecraft
