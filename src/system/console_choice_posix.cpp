#include "system/console_choice.h"

#include <termios.h>
#include <unistd.h>

#include "system/piped_console.h"
#include "system/terminal_console.h"

namespace torvak {

// A terminal whose settings can be read.
bool interactiveInput() {
    termios terminal{};
    return ::isatty(0) == 1 && ::tcgetattr(0, &terminal) == 0;
}

// A terminal console when standard input is a terminal, the piped console
// otherwise.
std::unique_ptr<Console> makeSystemConsole(bool plain) {
    std::unique_ptr<Console> con;
    if (interactiveInput()) {
        con = std::make_unique<TerminalConsole>(0, 1, plain);
    } else {
        con = std::make_unique<PipedConsole>(0, 1, plain);
    }
    return con;
}

}  // namespace torvak
