// The seeds and pauses that a real console's settings give: the pace's
// scaling of a pause and the seeds of the adventures one after the other.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console_settings.h"
#include "support/paced_settings.h"

namespace citadel {
namespace {

using testing::paced;

TEST(Pace, ScalesEveryPauseAndANegativeOneLastsNothing) {
    struct Case {
        int pace, ms;
        long long lasts;
    } cases[] = {{100, 1000, 1000}, {0, 3000, 0}, {50, 1500, 750}, {50, 1, 0}, {400, 3000, 12000},
                 {100, -5, 0}, {400, -1, 0}, {100, 0, 0},
                 // Past what an int holds once scaled.
                 {400, 2000000000, 8000000000LL}};
    for (const Case& c : cases)
        EXPECT_EQ(pacedMs(paced(c.pace), c.ms), c.lasts) << "pace " << c.pace << ", " << c.ms << " ms";
}

TEST(AdventureSeeds, AGivenSeedCountsUpAndTheCalendarIsNotAsked) {
    ConsoleSettings settings;
    settings.seed = 41;
    AdventureSeeds seeds;
    int asked = 0;
    auto calendar = [&asked] {
        ++asked;
        return std::int64_t{1766380800};
    };
    std::vector<std::uint32_t> got;
    for (int k = 0; k < 3; ++k) got.push_back(seeds.next(settings, calendar));
    EXPECT_EQ(got, (std::vector<std::uint32_t>{41, 42, 43}));
    EXPECT_EQ(asked, 0);
}

TEST(AdventureSeeds, WithoutASeedEachAdventureHasTheCalendarTime) {
    ConsoleSettings settings;
    AdventureSeeds seeds;
    std::int64_t now = 1766380800;
    auto calendar = [&now] { return now; };
    EXPECT_EQ(seeds.next(settings, calendar), 1766380800u);
    now = 1766380861;
    EXPECT_EQ(seeds.next(settings, calendar), 1766380861u);
}

}  // namespace
}  // namespace citadel
