// The castle of a world as a Graphviz graph (DOT): a node for each room,
// with what the world file or the game fixes there, and an edge for each
// passage, labelled with its direction.
#pragma once

#include <string>

#include "core/world_parser.h"

namespace torvak {

std::string worldMap(const World& world);

}  // namespace torvak
