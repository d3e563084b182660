#include "console/piped_console.h"

namespace citadel {

// The working directory's file, the installed one, the source tree's.
std::vector<std::string> worldFilePlaces() {
    return {"zelkdata.txt", CITADEL_INSTALL_DATADIR "/zelkdata.txt", CITADEL_SOURCE_DATADIR "/zelkdata.txt"};
}

}  // namespace citadel
