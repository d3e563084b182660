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

// The scripted screen, checked as it goes by.
class FuzzScreen : public ScriptedScreen {
public:
    explicit FuzzScreen(std::uint32_t seed) : ScriptedScreen(seed) {}

    // Whether a '%' may appear on the screen: only where typed input or the
    // world file brought one (in the form the screen shows them). The game's
    // own texts hold none, so any other '%' is a format piece that was never
    // filled in.
    bool percentAllowed = false;
    // Run before every read of input, when the game waits for the player.
    std::function<void()> beforeRead;

    void pause(long long ms) override {
        // All the game's pacing lies between 0.3 and 3 seconds.
        if (ms < 300 || ms > 3000) fail("a pause outside 300..3000 ms");
        idle();
        ScriptedScreen::pause(ms);
    }
    void clearScreen() override {
        idle();
        ScriptedScreen::clearScreen();
    }
    void waitForKey() override {
        reading();
        ScriptedScreen::waitForKey();
    }
    char readKey() override {
        reading();
        return ScriptedScreen::readKey();
    }
    std::string readLine(LineUse use) override {
        reading();
        return ScriptedScreen::readLine(use);
    }
    using ScriptedScreen::readLine;

    // Every step of the game that reads no input counts; far more of them
    // than any turn needs means a loop that will never wait for the player.
    void idle() {
        if (++sinceInput_ > 200000) fail("the game runs on without reading input");
    }

protected:
    void emit(std::string_view text) override {
        idle();
        if (!percentAllowed && text.find('%') != std::string_view::npos) fail("a '%' on the screen");
    }

private:
    void reading() {
        sinceInput_ = 0;
        if (beforeRead) beforeRead();
    }

    long sinceInput_ = 0;
};

struct FuzzScreenOf {
    explicit FuzzScreenOf(std::uint32_t seed) : fuzzScreen(seed) {}
    FuzzScreen fuzzScreen;
};

// The scripted console's session on the checked screen.
class FuzzConsole : private FuzzScreenOf, public ScriptedConsole {
public:
    explicit FuzzConsole(std::uint32_t seed) : FuzzScreenOf(seed), ScriptedConsole(seed, &fuzzScreen) {}

    bool& percentAllowed = fuzzScreen.percentAllowed;
    std::function<void()>& beforeRead = fuzzScreen.beforeRead;
    // How many adventures have read the world so far.
    int adventures() const { return worldReads(); }

    int random() override {
        fuzzScreen.idle();
        return ScriptedConsole::random();
    }
};

}  // namespace torvak::fuzz
