#include "console/system_console.h"

#include <termios.h>
#include <unistd.h>

#include "console/piped_console.h"
#include "console/terminal_console.h"

namespace citadel {

// A terminal console when standard input is a terminal whose settings can
// be read, the piped console otherwise.
std::unique_ptr<Console> makeSystemConsole() {
    termios settings{};
    if (::isatty(0) == 1 && ::tcgetattr(0, &settings) == 0) return std::make_unique<TerminalConsole>(0, 1);
    return std::make_unique<PipedConsole>(0, 1);
}

}  // namespace citadel
