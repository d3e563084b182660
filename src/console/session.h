// A run of the game: what the game talks to. It stands between the game and
// its console (console.h), which is only the screen, the keys and the
// clock, and it holds what every run has whatever its console: the random
// source and the seed of each adventure, the world file read at each
// adventure, the pace of the pauses, and the messages for the player's
// shell. Every key and line the game takes passes here.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/random.h"
#include "console/session_settings.h"

namespace torvak {

// Where a session finds its world file at each adventure: a search of the
// file system, the copy built into the page, the tests' text.
using WorldSource = std::function<WorldFile()>;

class Session {
public:
    // The game on console, with the settings' seed and pace; the world
    // comes from world at every adventure. The settings' world file is for
    // whoever makes world; the session does not look at it. Until the first
    // adventure is seeded the random numbers are those of firstSeed.
    Session(Console& console, const SessionSettings& settings, WorldSource world, std::uint32_t firstSeed = 1);
    virtual ~Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The screen: text queued, sent, cleared (see Console).
    void write(std::string_view text) { console_.write(text); }
    void write(std::initializer_list<std::string_view> pieces) { console_.write(pieces); }
    void flush() { console_.flush(); }
    void clearScreen() { console_.clearScreen(); }
    // Hold the game for ms milliseconds, scaled by the pace.
    void pause(int ms);

    // The keys and lines (see Console).
    void flushKeys() { console_.flushKeys(); }
    void waitForKey() { console_.waitForKey(); }
    char readKey() { return console_.readKey(); }
    std::string readLine(LineUse use) { return console_.readLine(use); }
    std::string readLine() { return readLine(LineUse::command); }

    // Seed the random source for the next adventure: with the settings'
    // seed plus the number of adventures seeded before when there is one,
    // otherwise with the console's calendar time in seconds.
    void seedRandom();
    // The next random number, 0 to 32767.
    virtual int random();

    // Find and read the world file for an adventure.
    WorldFile loadWorld() { return world_(); }
    // A message for the player's shell, after the screen's queued text.
    void reportError(std::string_view message);

    // End the program with this exit status.
    [[noreturn]] void endProgram(int status) { console_.endProgram(status); }

    Console& console() { return console_; }

private:
    Console& console_;
    SessionSettings settings_;
    WorldSource world_;
    AdventureRandom random_;
};

}  // namespace torvak
