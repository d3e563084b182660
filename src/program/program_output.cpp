#include "program/program_output.h"

#include "system/sys_calls.h"

namespace citadel {

// Straight to the descriptors, as the game's own screen output goes: the
// same bytes on every platform, a line end a line feed.
void printOut(std::string_view text) { sys::writeAll(1, text); }

void printError(std::string_view text) { sys::writeAll(2, text); }

}  // namespace citadel
