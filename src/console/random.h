// The game's random source: numbers 0 to 32767 from a small linear
// congruential generator, the same sequence for the same seed on every
// system, and the seed of each adventure of a run. Every console draws its
// numbers from here.
#pragma once

#include <cstdint>
#include <optional>

namespace torvak {

// The generator itself.
struct RandomSource {
    std::uint32_t state = 1;

    void seed(std::uint32_t value) { state = value; }
    int next() {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7fffu);
    }
};

// The random numbers of a run's adventures, each adventure seeded afresh.
class AdventureRandom {
public:
    // Numbers of this seed until the first adventure is seeded.
    explicit AdventureRandom(std::uint32_t first = 1) { source_.seed(first); }

    // Seed the next adventure: with fixedSeed plus the number of adventures
    // seeded before when there is one, otherwise with the calendar time in
    // seconds, which is asked of calendarSeconds only then. The seed used.
    template <class CalendarSeconds>
    std::uint32_t seedAdventure(std::optional<std::uint32_t> fixedSeed, CalendarSeconds&& calendarSeconds) {
        const std::uint32_t seed =
            fixedSeed ? *fixedSeed + seeded_ : static_cast<std::uint32_t>(calendarSeconds());
        seedWith(seed);
        return seed;
    }
    // Seed the next adventure with the seed that seedAdventure gave it in
    // an earlier run of the same game, played back.
    void seedWith(std::uint32_t seed) {
        source_.seed(seed);
        ++seeded_;
    }

    // The next number, 0 to 32767.
    int next() { return source_.next(); }

private:
    RandomSource source_;
    std::uint32_t seeded_ = 0;  // adventures seeded so far
};

}  // namespace torvak
