// The seeds and pauses that a real console's settings give: the pace's
// scaling of a pause and the seeds of the adventures one after the other.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/session_settings.h"
#include "console/random.h"
#include "support/paced_settings.h"

namespace torvak {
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

// The first n numbers of the generator on seed.
std::vector<int> drawsOf(std::uint32_t seed, int n) {
    RandomSource source;
    source.seed(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(source.next());
    return out;
}

std::vector<int> draws(AdventureRandom& random, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(random.next());
    return out;
}

TEST(AdventureRandom, BeforeTheFirstAdventureItDrawsFromItsFirstSeed) {
    AdventureRandom random(7);
    EXPECT_EQ(draws(random, 4), drawsOf(7, 4));
}

TEST(AdventureRandom, AFixedSeedCountsUpAndTheCalendarIsNotAsked) {
    AdventureRandom random;
    int asked = 0;
    auto calendar = [&asked] {
        ++asked;
        return std::int64_t{1766380800};
    };
    for (std::uint32_t k = 0; k < 3; ++k) {
        random.seedAdventure(41u, calendar);
        EXPECT_EQ(draws(random, 3), drawsOf(41 + k, 3)) << "adventure " << k + 1;
    }
    EXPECT_EQ(asked, 0);
}

TEST(AdventureRandom, WithoutASeedEachAdventureHasTheCalendarTime) {
    AdventureRandom random;
    std::int64_t now = 1766380800;
    auto calendar = [&now] { return now; };
    random.seedAdventure(std::nullopt, calendar);
    EXPECT_EQ(draws(random, 3), drawsOf(1766380800u, 3));
    now = 1766380861;
    random.seedAdventure(std::nullopt, calendar);
    EXPECT_EQ(draws(random, 3), drawsOf(1766380861u, 3));
}

}  // namespace
}  // namespace torvak
