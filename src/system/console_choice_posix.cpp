#include "system/console_choice.h"

#include <termios.h>
#include <unistd.h>

#include "system/piped_console.h"
#include "system/terminal_console.h"

namespace torvak {

// A terminal console when standard input is a terminal whose settings can
// be read, the piped console otherwise.
std::unique_ptr<Console> makeSystemConsole(bool plain) {
    termios terminal{};
    std::unique_ptr<Console> con;
    if (::isatty(0) == 1 && ::tcgetattr(0, &terminal) == 0) {
        con = std::make_unique<TerminalConsole>(0, 1, plain);
    } else {
        con = std::make_unique<PipedConsole>(0, 1, plain);
    }
    return con;
}

}  // namespace torvak
