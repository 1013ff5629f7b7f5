#pragma once
// Tests that print on the virtual PDF printer (CupsPdfPrinter.h). Under a plain ctest run there is
// no such printer and they skip, saying what is missing.
#include "tests/support/CupsPdfPrinter.h"

#include <gtest/gtest.h>

namespace testing_support {

// A test that prints on the virtual PDF printer; it skips when there is none.
class CupsPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto found = cupsPdfPrinter();
        if (!found)
            GTEST_SKIP() << missingPrinterReason();
        pdf = *found;
    }

    CupsPdfPrinter pdf;
};

} // namespace testing_support
