// The shipped world file, as the tests read it from the source tree.
#pragma once

#include <string>

namespace torvak {

// Its path in the source tree, and its text.
std::string shippedWorldPath();
std::string shippedWorldText();

}  // namespace torvak
