// The end of the program, as a test sees it.
#pragma once

#include "console/console.h"

namespace torvak::testing {

// The exit status with which body ends the program, or -1 when body
// returns without ending it.
template <class Body>
int endStatus(Body&& body) {
    try {
        body();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return -1;
}

}  // namespace torvak::testing
