// What the command line (or a web page's address) asks of a real console:
// the world file, the seeds and the pace, and the pauses that follow from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvak {

struct SessionSettings {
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

// Set the seed, or the pace, from its text as the player wrote it: digits
// alone, a seed from 0 to 4294967295, a pace from 0 to maxPacePercent. For
// anything else false, and the settings stay as they were.
bool setSeed(SessionSettings& settings, std::string_view text);
bool setPace(SessionSettings& settings, std::string_view text);

// How long a pause of ms milliseconds lasts at the settings' pace; a
// negative length lasts nothing.
long long pacedMs(const SessionSettings& settings, int ms);

}  // namespace torvak
