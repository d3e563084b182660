#include "console/piped_console.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/system_io.h"
#include "console/world_files.h"

namespace citadel {

namespace {

// Whether the screen on fd understands the clearing sequence: a terminal,
// and not one that says it is dumb.
bool screenClears(int fd) { return sys::isTerminal(fd) && !dumbTerminal(); }

}  // namespace

// An unset TERM says nothing: the terminal is taken to be like any other.
bool dumbTerminal() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// Read more input into the buffer, dropping what was used; false once input
// has ended.
bool LineReader::fill() {
    if (ended_) return false;
    buffer_.erase(0, pos_);
    pos_ = 0;
    char chunk[4096];
    std::size_t got = sys::readSome(fd_, chunk, sizeof chunk);
    if (got == 0) {
        ended_ = true;
        return false;
    }
    buffer_.append(chunk, got);
    return true;
}

// Gather bytes up to the next line feed, keeping one more than a line may
// hold; what lies past that is skipped up to the line's end.
bool LineReader::next(std::string& line) {
    line.clear();
    // One character more than is kept shows whether a carriage return
    // before the line feed is the line's own or part of its end.
    const std::size_t keep = maxLineLength + 1;
    bool any = false;
    for (;;) {
        if (pos_ == buffer_.size() && !fill()) {
            if (!any) return false;
            break;  // a last line without its line end
        }
        any = true;
        std::size_t end = buffer_.find('\n', pos_);
        std::size_t stop = end == std::string::npos ? buffer_.size() : end;
        if (line.size() < keep) line.append(buffer_, pos_, std::min(stop - pos_, keep - line.size()));
        if (end != std::string::npos) {
            pos_ = end + 1;
            if (line.size() < keep && !line.empty() && line.back() == '\r') line.pop_back();
            break;
        }
        pos_ = buffer_.size();
    }
    cutLine(line);
    return true;
}

// The clock starts now; whether the screen can be cleared is settled now.
PipedConsole::PipedConsole(int inFd, int outFd)
    : inFd_(inFd), outFd_(outFd), clearsScreen_(screenClears(outFd)), startNs_(sys::monotonicNs()), reader_(inFd) {}

// What is still queued reaches the screen.
PipedConsole::~PipedConsole() { flush(); }

// Milliseconds on the monotonic clock since the console was made, rounded
// down.
long long PipedConsole::elapsedMs() const { return (sys::monotonicNs() - startNs_) / 1000000; }

// One write of everything queued.
void PipedConsole::emit(std::string_view text) { sys::writeAll(outFd_, text); }

// Home the cursor and clear the screen; the sequence leaves with the text
// queued before it, in the same write.
void PipedConsole::clearScreen() {
    if (clearsScreen_) write(clearScreenSequence);
}

// Flush, then sleep until the program's clock reads its reading now plus
// ms.
void PipedConsole::pause(int ms) {
    flush();
    long long scaled = pacedMs(settings_, ms);
    if (scaled <= 0) return;
    sys::sleepUntilNs(startNs_ + (elapsedMs() + scaled) * 1000000);
}

// Seed with the calendar time in seconds, or with the given seed, one more
// for each adventure.
void PipedConsole::seedRandom() {
    random_.seed(seeds_.next(settings_, [] { return std::time(nullptr); }));
}

// The next number of the seeded sequence, 0 to 32767.
int PipedConsole::random() { return random_.next(); }

// The chosen world file, or zelkdata.txt where it is looked for.
WorldFile PipedConsole::loadWorld() { return findWorldFile(settings_.world); }

// Straight to standard error, after the game's own queued text so that the
// two appear in order.
void PipedConsole::reportError(std::string_view message) {
    flush();
    sys::writeAll(2, message);
}

// Every key press is a line of the input.
bool PipedConsole::fetchLine(std::string& line) { return reader_.next(line); }

}  // namespace citadel
