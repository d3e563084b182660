#include "console/system_console.h"

#include "console/system_io.h"
#include "console/windows_console.h"

namespace citadel {

// The Windows console when standard input is a console window; the piped
// console otherwise, with the window's output kept when the screen is one.
std::unique_ptr<Console> makeSystemConsole() {
    if (sys::isTerminal(0)) return std::make_unique<WindowsConsole>(0, 1);
    if (sys::isTerminal(1)) return std::make_unique<PipedWindowsConsole>(0, 1);
    return std::make_unique<PipedConsole>(0, 1);
}

}  // namespace citadel
