// A real console's settings with only the pace changed.
#pragma once

#include "console/session_settings.h"

namespace torvak::testing {

inline SessionSettings paced(int percent) {
    SessionSettings settings;
    settings.pacePercent = percent;
    return settings;
}

}  // namespace torvak::testing
