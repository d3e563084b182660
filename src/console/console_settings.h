// What the command line asks of a real console.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace citadel {

struct ConsoleSettings {
    // Play on this world file instead of looking for zelkdata.txt.
    std::optional<std::string> world;
    // The first adventure's seed; the next adventure gets one more, and so
    // on. Without it every adventure is seeded from the calendar time.
    std::optional<std::uint32_t> seed;
    // Every pause lasts this percentage of its length: 100 as written, 0 for
    // no pauses at all (type-ahead is still thrown away at every prompt).
    int pacePercent = 100;
};

inline constexpr int maxPacePercent = 400;

}  // namespace citadel
