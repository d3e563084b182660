/*
 * Plays a script of input lines to the game and records what comes back in parallel forms: plain
 * screen text, a transcript with event marks, and the output as piped. Input lines wait in a queue
 * and are handed out through the key reader, which calls back for the next one. Reading a line can
 * also release random numbers tied to it into the forced queue, which the session's draws empty
 * before using their own source. Time is virtual, so a pause only advances a counter.
 */
#include "support/scripted_console.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include "support/shipped_world.h"

namespace torvak {

namespace {

// The game relies on the source's range, as a real one keeps to it.
int checkedRandom(int n) {
    if (n < 0 || n > 32767) throw std::invalid_argument("a random number lies in 0..32767");
    return n;
}

// The name of this process's screen log: the same for every console of the
// process, different from every other process's (in all likelihood).
const std::string& screenLogName() {
    static const std::string name = [] {
        std::random_device device;
        std::uint64_t token = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        return "screen-" + std::to_string(token) + ".log";
    }();
    return name;
}

}  // namespace

// --- ScriptedScreen ---------------------------------------------------------

ScriptedScreen::ScriptedScreen(std::uint32_t seed)
    : seed_(seed), keys_([this](std::string& line) { return fetchLine(line); }) {}

ScriptedScreen::~ScriptedScreen() {
    const char* folder = std::getenv("TORVAK_SCREEN_LOG_DIR");
    if (folder == nullptr || *folder == '\0') return;
    flush();
    // Opened for appending because the consoles of one process share this file, each adding its
    // text as it is destroyed.
    std::ofstream log(std::string(folder) + "/" + screenLogName(), std::ios::binary | std::ios::app);
    log << screen_ << errors_;
}

void ScriptedScreen::type(std::string line) { input_.push_back({std::move(line), {}}); }

// With lines "a" and "b" queued, a 5 given here stays with "b" and can be drawn only after "b" is
// fetched. Numbers are checked here, so fetchLine moves them on unchecked.
void ScriptedScreen::forceAfterLastLine(const std::vector<int>& numbers) {
    for (int n : numbers) {
        if (input_.empty()) {
            forced_.push_back(checkedRandom(n));
        } else {
            input_.back().thenForce.push_back(checkedRandom(n));
        }
    }
}

// The virtual clock is kept along with the queues, so the calendar derived from it does not jump
// back.
void ScriptedScreen::clearRecording() {
    screen_.clear();
    transcript_.clear();
    piped_.clear();
    errors_.clear();
    pauses_.clear();
    clears_ = 0;
}

void ScriptedScreen::emit(std::string_view text) {
    screen_.append(text);
    transcript_.append(text);
    piped_.append(text);
}

void ScriptedScreen::clearScreen() {
    // Text still queued must reach the transcript before the mark, or the order of events would be
    // wrong.
    flush();
    ++clears_;
    transcript_ += "{clear}";
}

void ScriptedScreen::pause(long long ms) {
    flush();
    pauses_.push_back(static_cast<int>(ms));
    // With seed 1, a pause of 1500 takes the calendar from 1 to 2.
    clockMs_ += ms;
    transcript_ += "{pause " + std::to_string(ms) + "}";
}

bool ScriptedScreen::fetchLine(std::string& line) {
    // False tells the key reader that the script has run out.
    if (input_.empty()) return false;
    InputLine next = std::move(input_.front());
    input_.pop_front();
    line = std::move(next.text);
    cutLine(line);
    for (int n : next.thenForce) forced_.push_back(n);
    return true;
}

void ScriptedScreen::flushKeys() {
    if (std::optional<std::string> line = keys_.flushKeys(*this)) transcript_ += "{discard " + *line + "}";
}

void ScriptedScreen::waitForKey() {
    flush();
    transcript_ += "{wait}";
    keys_.waitForKey(*this);
}

char ScriptedScreen::readKey() {
    char key = LineKeys::keyOf(keys_.takeLine(*this));
    transcript_ += key == '\n' ? std::string("{key}") : "{key " + std::string(1, key) + "}";
    return key;
}

// A terminal echoes the typed line and the Enter that ends it.
std::string ScriptedScreen::readLine(LineUse) {
    std::string line = keys_.takeLine(*this);
    // Added directly because emit would also put the echo into piped_.
    screen_ += line;
    screen_ += '\n';
    transcript_ += line;
    transcript_ += '\n';
    return line;
}

// --- ScriptedConsole --------------------------------------------------------

ScriptedConsole::ScriptedConsole(std::uint32_t seed, ScriptedScreen* screen)
    : ScriptedScreenOf(seed),
      Session(screen != nullptr ? *screen : ownScreen, SessionSettings{}, [this] { return world(); }, seed),
      scripted(screen != nullptr ? *screen : ownScreen) {}

void ScriptedConsole::type(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) type(l);
}

void ScriptedConsole::forceRandom(std::initializer_list<int> numbers) { forceRandom(std::vector<int>(numbers)); }

void ScriptedConsole::forceRandom(const std::vector<int>& numbers) {
    for (int n : numbers) scripted.forced().push_back(checkedRandom(n));
}

void ScriptedConsole::setWorld(std::string contents, std::string name) {
    WorldFile w;
    w.found = true;
    w.name = std::move(name);
    w.contents = std::move(contents);
    if (w.contents.size() > maxWorldFileBytes) w.contents.resize(maxWorldFileBytes);
    world_ = std::move(w);
}

void ScriptedConsole::setNoWorld() {
    WorldFile w;
    w.looked = "zelkdata.txt";
    world_ = std::move(w);
}

// A forced number leaves the session's own generator where it was, yet still counts as a draw.
int ScriptedConsole::random() {
    ++draws_;
    std::deque<int>& forced = scripted.forced();
    if (forced.empty()) return Session::random();
    int n = forced.front();
    forced.pop_front();
    return n;
}

WorldFile ScriptedConsole::world() {
    ++worldReads_;
    // The shipped world is loaded only if neither setter has filled world_, then kept for later
    // reads.
    if (!world_) setWorld(shippedWorldText(), shippedWorldPath());
    return *world_;
}

}  // namespace torvak
