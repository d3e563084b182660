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
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "console/line_input.h"

namespace torvak {

class ScriptedConsole : public LineInputConsole {
public:
    explicit ScriptedConsole(std::uint32_t seed = 1);
    // When TORVAK_SCREEN_LOG_DIR names a folder, everything shown and
    // reported is added to a file of this process there, for the check of
    // which texts of the game the tests reach.
    ~ScriptedConsole() override;

    // Queue input: a typed line, or a key press (its first character).
    void type(std::string line);
    void type(std::initializer_list<std::string> lines);
    // Queue numbers for the random source to return before it draws its own.
    void forceRandom(std::initializer_list<int> numbers);
    void forceRandom(const std::vector<int>& numbers);
    // Queue numbers for the random source once the last queued input line
    // has been read (at once when no line is queued), so that a script can
    // set the draws of the moment that follows one of its lines.
    void forceRandomAfterLastLine(const std::vector<int>& numbers);
    // The world file to hand out; by default the shipped one.
    void setWorld(std::string contents, std::string name = "zelkdata.txt");
    void setNoWorld();

    // What was shown on the screen, without the event marks (queued text
    // included).
    const std::string& screen() {
        flush();
        return screen_;
    }
    // The screen with the event marks.
    const std::string& transcript() {
        flush();
        return transcript_;
    }
    // Everything reported on standard error.
    const std::string& errors() const { return errors_; }
    // Every pause, in order.
    const std::vector<int>& pauses() const { return pauses_; }
    long long clockMs() const { return clockMs_; }
    int clears() const { return clears_; }
    int randomDraws() const { return draws_; }
    // Input lines not yet used, a looked-at key press included.
    std::size_t inputLeft() { return input_.size() + (keyPending() ? 1 : 0); }
    // Forget what was recorded so far (the input queue stays).
    void clearRecording();

    void clearScreen() override;
    void pause(int ms) override;
    void seedRandom() override;
    int random() override;
    WorldFile loadWorld() override;
    void reportError(std::string_view message) override;

protected:
    void emit(std::string_view text) override;
    bool fetchLine(std::string& line) override;
    void noteDiscarded(const std::string& line) override;
    void noteKey(char key) override;
    void noteLine(const std::string& line) override;
    void noteWait() override;

private:
    void mark(const std::string& text);

    std::uint32_t seedBase_;
    AdventureRandom random_;
    std::deque<int> forced_;
    struct InputLine {
        std::string text;
        std::vector<int> thenForce;  // random numbers queued once it is read
    };
    std::deque<InputLine> input_;
    std::optional<WorldFile> world_;
    std::string screen_, transcript_, errors_;
    std::vector<int> pauses_;
    long long clockMs_ = 0;
    int clears_ = 0;
    int draws_ = 0;
};

// The shipped world file, read from the source tree.
std::string shippedWorldText();

}  // namespace torvak
