#include "console/session.h"

#include <utility>

namespace torvak {

Session::Session(Console& console, const SessionSettings& settings, WorldSource world, std::uint32_t firstSeed)
    : console_(console), settings_(settings), world_(std::move(world)), random_(firstSeed) {}

void Session::pause(int ms) { console_.pause(pacedMs(settings_, ms)); }

void Session::seedRandom() {
    random_.seedAdventure(settings_.seed, [this] { return console_.calendarSeconds(); });
}

int Session::random() { return random_.next(); }

void Session::reportError(std::string_view message) {
    console_.flush();
    console_.reportError(message);
}

}  // namespace torvak
