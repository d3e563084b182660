#include "system/console_choice.h"

#include "system/sys_calls.h"
#include "system/windows_console.h"

namespace torvak {

bool interactiveInput() { return sys::isTerminal(0); }

// The Windows console when standard input is a console window; the piped
// console otherwise, with the window's output modes kept when the screen is
// one.
std::unique_ptr<Console> makeSystemConsole(bool plain) {
    std::unique_ptr<Console> con;
    if (interactiveInput()) {
        con = std::make_unique<WindowsConsole>(0, 1, plain);
    } else if (sys::isTerminal(1)) {
        con = std::make_unique<PipedWindowsConsole>(0, 1, plain);
    } else {
        con = std::make_unique<PipedConsole>(0, 1, plain);
    }
    return con;
}

}  // namespace torvak
