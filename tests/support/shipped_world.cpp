/*
 * Gives the tests the shipped world's path and its bytes unconverted; a file that cannot be opened
 * reads as empty text.
 */
#include "support/shipped_world.h"

#include <fstream>
#include <sstream>

namespace torvak {

std::string shippedWorldPath() { return TORVAK_SOURCE_DATADIR "/zelkdata.txt"; }

std::string shippedWorldText() {
    std::ifstream in(shippedWorldPath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace torvak
