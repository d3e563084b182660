// A real console's settings with only the pace changed.
#pragma once

#include "console/console_settings.h"

namespace torvak::testing {

inline ConsoleSettings paced(int percent) {
    ConsoleSettings settings;
    settings.pacePercent = percent;
    return settings;
}

}  // namespace torvak::testing
