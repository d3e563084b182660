// The console of the tests: input from a script of lines (one line per key
// press, as with piped input), output captured, a virtual clock that a pause
// moves on at once, and a random source with a fixed seed that can also be
// handed the exact numbers to draw.
//
// The transcript is the screen's text with every event marked in braces:
//   {clear}          the screen was cleared
//   {pause N}        a pause of N milliseconds
//   {wait}           a key wait
//   {key C}          a key read (C is the key; {key} for a line end)
//   {discard TEXT}   a pending key press thrown away
// A typed line appears followed by a line end, as a terminal echoes it.
//
// ScriptedScreen is the console itself; ScriptedConsole is a whole session
// of the game on one, which is what the game's functions take.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "console/line_input.h"
#include "console/session.h"
#include "support/shipped_world.h"

namespace torvak {

class ScriptedScreen : public Console {
public:
    // The calendar of a scripted run is seed plus the seconds that its
    // virtual clock has run.
    explicit ScriptedScreen(std::uint32_t seed = 1);
    // When TORVAK_SCREEN_LOG_DIR names a folder, everything shown and
    // reported is added to a file of this process there, for the check of
    // which texts of the game the tests reach.
    ~ScriptedScreen() override;

    // Queue input: a typed line, or a key press (its first character).
    void type(std::string line);
    // Queue numbers to be drawn once the last queued input line has been
    // read (at once when no line is queued) into forced.
    void forceAfterLastLine(const std::vector<int>& numbers);
    // The numbers to draw before the random source's own.
    std::deque<int>& forced() { return forced_; }

    // What was shown on the screen, without the event marks (queued text
    // included), and with them.
    const std::string& screen() {
        flush();
        return screen_;
    }
    const std::string& transcript() {
        flush();
        return transcript_;
    }
    // What the game wrote, as a program with piped input shows it: without
    // the echo of typed lines, the clears and the event marks.
    const std::string& piped() {
        flush();
        return piped_;
    }
    const std::string& errors() const { return errors_; }
    const std::vector<int>& pauses() const { return pauses_; }
    long long clockMs() const { return clockMs_; }
    int clears() const { return clears_; }
    // Input lines not yet used, a looked-at key press included.
    std::size_t inputLeft() { return input_.size() + (keys_.pending() ? 1 : 0); }
    void clearRecording();

    void clearScreen() override;
    void pause(long long ms) override;
    bool keyPending() override { return keys_.pending(); }
    void flushKeys() override;
    void waitForKey() override;
    char readKey() override;
    std::string readLine(LineUse use) override;
    using Console::readLine;
    std::int64_t calendarSeconds() override { return seed_ + clockMs_ / 1000; }
    void reportError(std::string_view message) override { errors_.append(message); }

protected:
    void emit(std::string_view text) override;

private:
    bool fetchLine(std::string& line);

    std::uint32_t seed_;
    struct InputLine {
        std::string text;
        std::vector<int> thenForce;  // random numbers queued once it is read
    };
    std::deque<InputLine> input_;
    LineKeys keys_;
    std::deque<int> forced_;
    std::string screen_, transcript_, piped_, errors_;
    std::vector<int> pauses_;
    long long clockMs_ = 0;
    int clears_ = 0;
};

// The screen of a ScriptedConsole, made before the session that uses it.
struct ScriptedScreenOf {
    explicit ScriptedScreenOf(std::uint32_t seed) : ownScreen(seed) {}
    ScriptedScreen ownScreen;
};

class ScriptedConsole : private ScriptedScreenOf, public Session {
public:
    explicit ScriptedConsole(std::uint32_t seed = 1) : ScriptedConsole(seed, nullptr) {}

    // Queue input: a typed line, or a key press (its first character).
    void type(std::string line) { scripted.type(std::move(line)); }
    void type(std::initializer_list<std::string> lines);
    // Queue numbers for the random source to return before it draws its own.
    void forceRandom(std::initializer_list<int> numbers);
    void forceRandom(const std::vector<int>& numbers);
    // Queue numbers for the random source once the last queued input line
    // has been read (at once when no line is queued), so that a script can
    // set the draws of the moment that follows one of its lines.
    void forceRandomAfterLastLine(const std::vector<int>& numbers) { scripted.forceAfterLastLine(numbers); }
    // The world file to hand out; by default the shipped one.
    void setWorld(std::string contents, std::string name = "zelkdata.txt");
    void setNoWorld();

    // The forced numbers first, then the random source's own.
    int random() override;

    const std::string& screen() { return scripted.screen(); }
    const std::string& transcript() { return scripted.transcript(); }
    const std::string& piped() { return scripted.piped(); }
    // Everything reported on standard error.
    const std::string& errors() const { return scripted.errors(); }
    // Every pause, in order.
    const std::vector<int>& pauses() const { return scripted.pauses(); }
    long long clockMs() const { return scripted.clockMs(); }
    int clears() const { return scripted.clears(); }
    int randomDraws() const { return draws_; }
    bool keyPending() { return scripted.keyPending(); }
    std::size_t inputLeft() { return scripted.inputLeft(); }
    // Forget what was recorded so far (the input queue stays).
    void clearRecording() { scripted.clearRecording(); }

    // How many times the world file was read: once for each adventure.
    int worldReads() const { return worldReads_; }

protected:
    // The session on screen, which must outlive it, in place of its own.
    ScriptedConsole(std::uint32_t seed, ScriptedScreen* screen);

private:
    WorldFile world();

    ScriptedScreen& scripted;
    std::optional<WorldFile> world_;
    int draws_ = 0;
    int worldReads_ = 0;
};

}  // namespace torvak
