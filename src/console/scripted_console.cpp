/*
 * Plays a console from memory: lines queued beforehand answer the reads, and what is printed is
 * recorded. Output goes to both the screen text and the transcript, while marks for clears,
 * pauses, waits and keys go to the transcript alone. Pauses advance a virtual clock, from which
 * seeds are taken, so they do not depend on real time. Forced numbers, queued directly or tied to
 * an input line, are drawn before the generator's.
 */
#include "console/scripted_console.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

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

ScriptedConsole::ScriptedConsole(std::uint32_t seed) : seedBase_(seed), random_(seed) {}

ScriptedConsole::~ScriptedConsole() {
    const char* folder = std::getenv("TORVAK_SCREEN_LOG_DIR");
    if (folder == nullptr || *folder == '\0') return;
    // Text still queued must reach screen_ here: once this destructor ends, emit is no longer this
    // class's.
    flush();
    // Appending lets the consoles of one process share the log, each adding its text as it is
    // destroyed.
    std::ofstream log(std::string(folder) + "/" + screenLogName(), std::ios::binary | std::ios::app);
    log << screen_ << errors_;
}

void ScriptedConsole::type(std::string line) { input_.push_back({std::move(line), {}}); }

void ScriptedConsole::type(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) type(l);
}

// The numbers wait with the last queued line until fetchLine takes it; with no line queued they
// are forced at once.
void ScriptedConsole::forceRandomAfterLastLine(const std::vector<int>& numbers) {
    if (input_.empty()) {
        forceRandom(numbers);
    } else {
        for (int n : numbers) input_.back().thenForce.push_back(checkedRandom(n));
    }
}

void ScriptedConsole::forceRandom(std::initializer_list<int> numbers) {
    forceRandom(std::vector<int>(numbers));
}

void ScriptedConsole::forceRandom(const std::vector<int>& numbers) {
    for (int n : numbers) forced_.push_back(checkedRandom(n));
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

// The virtual clock, the draw count, queued lines and forced numbers go on unchanged.
void ScriptedConsole::clearRecording() {
    screen_.clear();
    transcript_.clear();
    errors_.clear();
    pauses_.clear();
    clears_ = 0;
}

void ScriptedConsole::mark(const std::string& text) { transcript_ += text; }

void ScriptedConsole::emit(std::string_view text) {
    screen_.append(text);
    transcript_.append(text);
}

void ScriptedConsole::clearScreen() {
    // Text written earlier must stand before the mark in the transcript.
    flush();
    ++clears_;
    mark("{clear}");
}

void ScriptedConsole::pause(int ms) {
    flush();
    pauses_.push_back(ms);
    clockMs_ += ms;
    mark("{pause " + std::to_string(ms) + "}");
}

// With seed 7 and pauses of 2500 ms in all, the adventure gets seed 9.
void ScriptedConsole::seedRandom() {
    // The calendar time of a scripted run is its seed plus the seconds that
    // its virtual clock has run.
    random_.seedAdventure(std::nullopt, [this] { return seedBase_ + static_cast<std::uint32_t>(clockMs_ / 1000); });
}

int ScriptedConsole::random() {
    ++draws_;
    // A forced number leaves the generator where it was, yet counts as a draw.
    if (!forced_.empty()) {
        int n = forced_.front();
        forced_.pop_front();
        return n;
    }
    return random_.next();
}

WorldFile ScriptedConsole::loadWorld() {
    // A world set before, even an absent one, keeps the shipped file from being read; once read,
    // it is kept for later calls.
    if (!world_) setWorld(shippedWorldText(), TORVAK_SOURCE_DATADIR "/zelkdata.txt");
    return *world_;
}

void ScriptedConsole::reportError(std::string_view message) { errors_.append(message); }

bool ScriptedConsole::fetchLine(std::string& line) {
    if (input_.empty()) return false;
    InputLine next = std::move(input_.front());
    input_.pop_front();
    line = std::move(next.text);
    cutLine(line);
    // The line's numbers queue behind those not yet drawn: with 5 left and 7, 8 tied to the line,
    // the draws give 5, 7, 8.
    forceRandom(next.thenForce);
    return true;
}

void ScriptedConsole::noteDiscarded(const std::string& line) { mark("{discard " + line + "}"); }

void ScriptedConsole::noteKey(char key) {
    mark(key == '\n' ? std::string("{key}") : "{key " + std::string(1, key) + "}");
}

void ScriptedConsole::noteLine(const std::string& line) {
    // A terminal echoes the typed line and the Enter that ends it.
    screen_ += line;
    screen_ += '\n';
    transcript_ += line;
    transcript_ += '\n';
}

void ScriptedConsole::noteWait() { mark("{wait}"); }

std::string shippedWorldText() {
    std::ifstream in(TORVAK_SOURCE_DATADIR "/zelkdata.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace torvak
