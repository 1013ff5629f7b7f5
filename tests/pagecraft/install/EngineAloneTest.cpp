// The engine built without its windows: it links on its own, and Preview reaches a window only
// through the opener that the library's windows register.
#include "pagecraft/PaperDefaults.h"
#include "pagecraft/Report.h"
#include "pagecraft/engine/PreviewOpener.h"
#include "tests/pagecraft/engine/FakeHosts.h"
#include "tests/support/ScriptedServices.h"

#include <gtest/gtest.h>
#include <vector>

using namespace pagecraft;

namespace {

// Pointers to the reports the test opener received, in call order; SetUp clears it so openings
// from one test never reach the next.
std::vector<Report*> openedReports;

void recordOpening(Report& report)
{
    openedReports.push_back(&report);
}

class EngineAlone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Gives every new Report an A4 portrait page in twips without asking a printer, so a
        // report can compute pages here.
        setPaperDefaultsSource([] { return PaperDefaults{true, 11906, 16838, Portrait}; });
        openedReports.clear();
    }
    void TearDown() override
    {
        // The opener and the paper source are process-wide; clearing both keeps them out of later
        // tests.
        setPreviewOpener(nullptr);
        setPaperDefaultsSource({});
    }

    testing_support::ScriptedMessages messages;
    fixtures::FakeFlexGrid grid{{{"A", "B"}, {"1", "2"}}, 1};
};

TEST_F(EngineAlone, PreviewWithoutARegisteredWindowOpensNothing)
{
    Report report;
    ASSERT_TRUE(report.AttachFlexGrid(&grid));
    // A grid is attached, so the data check passes, but with no opener registered Preview returns
    // false and shows no message.
    EXPECT_FALSE(report.Preview());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(EngineAlone, PreviewOpensTheRegisteredWindowOnlyAfterItsChecks)
{
    setPreviewOpener(&recordOpening);
    Report report;
    // Without a grid, Preview stops at its data check, shows the no-data message, and never calls
    // the opener.
    EXPECT_FALSE(report.Preview());
    EXPECT_EQ(messages.lastText(), QStringLiteral("没有数据，无法预览！"));
    EXPECT_TRUE(openedReports.empty());

    ASSERT_TRUE(report.AttachFlexGrid(&grid));
    EXPECT_TRUE(report.Preview());
    EXPECT_EQ(openedReports, std::vector<Report*>{&report});
}

} // namespace
