/*
 * Turns the player's digits into a seed or a pace, and scales pauses by that pace; a setter writes
 * its field only once the whole text has been accepted.
 */
#include "console/session_settings.h"

namespace torvak {

namespace {

// A whole number written with digits alone, no greater than max.
std::optional<std::uint64_t> wholeNumber(std::string_view text, std::uint64_t max) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so value never exceeds max before the next multiplication and
        // cannot wrap, however long the text is.
        if (value > max) return std::nullopt;
    }
    return value;
}

}  // namespace

bool setSeed(SessionSettings& settings, std::string_view text) {
    std::optional<std::uint64_t> seed = wholeNumber(text, UINT32_MAX);
    if (seed) settings.seed = static_cast<std::uint32_t>(*seed);
    return seed.has_value();
}

bool setPace(SessionSettings& settings, std::string_view text) {
    std::optional<std::uint64_t> pace = wholeNumber(text, maxPacePercent);
    if (pace) settings.pacePercent = static_cast<int>(*pace);
    return pace.has_value();
}

long long pacedMs(const SessionSettings& settings, int ms) {
    // Widened before the product; the division drops the fraction, so 33 ms at 50 percent lasts
    // 16.
    return static_cast<long long>(ms < 0 ? 0 : ms) * settings.pacePercent / 100;
}

}  // namespace torvak
