// The game's random source: numbers 0 to 32767 from a small linear
// congruential generator, the same sequence for the same seed on every system.
#pragma once

#include <cstdint>

namespace citadel {

struct RandomSource {
    std::uint32_t state = 1;

    void seed(std::uint32_t value) { state = value; }
    int next() {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7fffu);
    }
};

}  // namespace citadel
