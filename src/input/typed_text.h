// Typed text as the game prints it back in its replies.
#pragma once

#include <string>
#include <string_view>

namespace citadel {

// The text with every control character (bytes 0 to 31 and 127) shown in
// caret form, ^@ to ^_ and ^?, so that a typed line (from a pipe or a file,
// say) cannot send control sequences to the player's screen. Every other
// byte stays as it is.
std::string caretForm(std::string_view typed);

}  // namespace citadel
