/*
 * Scales a pause by the pace: 250 ms at 50 percent gives 125.
 */
#include "console/console_settings.h"

namespace citadel {

long long pacedMs(const ConsoleSettings& settings, int ms) {
    // Widened before multiplying, so a long pause cannot overflow an int.
    return static_cast<long long>(ms < 0 ? 0 : ms) * settings.pacePercent / 100;
}

}  // namespace citadel
