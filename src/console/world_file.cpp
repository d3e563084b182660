/*
 * Copies at most maxWorldFileBytes of a text into a found world file, marking longer text as cut.
 */
#include "console/world_file.h"

namespace torvak {

WorldFile builtInWorld(std::string_view text) {
    WorldFile file;
    file.found = true;
    file.name = "zelkdata.txt";
    file.contents = std::string(text.substr(0, maxWorldFileBytes));
    file.cut = text.size() > maxWorldFileBytes;
    return file;
}

}  // namespace torvak
