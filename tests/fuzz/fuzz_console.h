// The console of the fuzz targets: the scripted console, with its screen
// checked as it goes by instead of kept, and a watch on the game's pacing and
// on loops that run without reading input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "support/scripted_console.h"

namespace torvak::fuzz {

// Stop the run as a crash, with the reason on standard error.
[[noreturn]] inline void fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

class FuzzConsole : public ScriptedConsole {
public:
    explicit FuzzConsole(std::uint32_t seed) : ScriptedConsole(seed) {}

    // Whether a '%' may appear on the screen: only where typed input or the
    // world file brought one (in the form the screen shows them). The game's own texts hold none, so any other
    // '%' is a format piece that was never filled in.
    bool percentAllowed = false;
    // Run before every read of input, when the game waits for the player.
    std::function<void()> beforeRead;
    // How many adventures have read the world so far.
    int adventures() const { return adventures_; }

    WorldFile loadWorld() override {
        ++adventures_;
        return ScriptedConsole::loadWorld();
    }

    void pause(int ms) override {
        // All the game's pacing lies between 0.3 and 3 seconds.
        if (ms < 300 || ms > 3000) fail("a pause outside 300..3000 ms");
        idle();
        ScriptedConsole::pause(ms);
    }
    int random() override {
        idle();
        return ScriptedConsole::random();
    }
    void clearScreen() override {
        idle();
        ScriptedConsole::clearScreen();
    }

protected:
    void emit(std::string_view text) override {
        idle();
        if (!percentAllowed && text.find('%') != std::string_view::npos) fail("a '%' on the screen");
    }
    bool fetchLine(std::string& line) override {
        sinceInput_ = 0;
        if (beforeRead) beforeRead();
        return ScriptedConsole::fetchLine(line);
    }

private:
    // Every step of the game that reads no input counts; far more of them
    // than any turn needs means a loop that will never wait for the player.
    void idle() {
        if (++sinceInput_ > 200000) fail("the game runs on without reading input");
    }

    long sinceInput_ = 0;
    int adventures_ = 0;
};

}  // namespace torvak::fuzz
