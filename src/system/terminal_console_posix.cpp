#include "system/terminal_console.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "system/leaving_notice.h"
#include "system/piped_console.h"
#include "system/sys_calls.h"
#include "system/system_console.h"

namespace torvak {

namespace {

// The terminal's settings as the signal handlers need them. There is one
// terminal console at a time, so one set, filled in before any handler is
// installed and not changed while one may run (apart from the two flags).
struct TerminalModes {
    int fd = -1;
    int outFd = -1;  // the screen
    termios original{};  // as the player had it
    termios keys{};      // key mode: no line editing, no echo
    termios lines{};     // a line read: line editing and echo
    volatile std::sig_atomic_t active = 0;
    volatile std::sig_atomic_t readingLine = 0;
    // Set when the game is continued; an edited line read then draws its
    // prompt and line again.
    volatile std::sig_atomic_t continued = 0;
    // Set when the window changes size; an edited line read then draws its
    // prompt and line again at the new width.
    volatile std::sig_atomic_t resized = 0;
    // The bytes that take the cursor below the line being edited, written
    // before the terminal is given back in the middle of it (Ctrl-C, Ctrl-Z,
    // any signal that ends the game): two buffers, the one in use named by
    // leaveIn, so that a handler never sees one half written.
    static constexpr std::size_t leaveCapacity = 32;
    char leave[2][leaveCapacity] = {};
    volatile std::sig_atomic_t leaveLength[2] = {0, 0};
    volatile std::sig_atomic_t leaveIn = 0;
    // The terminal is asked to mark pastes (a line is read): every way
    // that gives the terminal back asks it to stop.
    volatile std::sig_atomic_t pastesMarked = 0;
};

TerminalModes modes;

// The signals after which the terminal is put back and the process ends as
// the signal would have ended it: every signal whose default action ends
// the process and that a handler can catch (the real-time signals too, see
// forEachEndingSignal).
constexpr int endingSignals[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGABRT, SIGXCPU, SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGILL, SIGFPE, SIGSEGV, SIGBUS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
#if defined(__linux__) && defined(SIGIO)
    SIGIO,  // ends the process on Linux (elsewhere it is ignored)
#endif
};

// Call f for each signal that ends the process: the list above, then the
// real-time signals, which end it too and are no constants.
template <typename F>
void forEachEndingSignal(F f) {
    for (int sig : endingSignals) f(sig);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
#endif
}

// The dispositions before the console's, by signal number.
constexpr int signalSlots = 128;

struct Handlers {
    struct sigaction ending[signalSlots];
    bool installed[signalSlots];
    struct sigaction stop, resume, resize;
};

Handlers previous;
bool exitHookRegistered = false;

// Apply settings to the terminal at once, retrying when interrupted.
// Async-signal-safe.
void setTerminal(const termios& settings) {
    while (::tcsetattr(modes.fd, TCSANOW, &settings) != 0 && errno == EINTR) {
    }
}

// Whether this process's group owns the terminal, so that changing its
// settings will not stop us. Async-signal-safe.
bool inForeground() { return ::tcgetpgrp(modes.fd) == ::getpgrp(); }

// The mode the game is in right now (key mode, or a line read).
// Async-signal-safe.
void applyGameMode() { setTerminal(modes.readingLine ? modes.lines : modes.keys); }

// Bytes to the screen at once, as far as it takes them: a terminal's mode
// more than the game's text. Async-signal-safe.
void writeToScreen(const char* p, std::size_t left) {
    while (left > 0) {
        ssize_t put = ::write(modes.outFd, p, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        p += put;
        left -= static_cast<std::size_t>(put);
    }
}

void writeToScreen(std::string_view bytes) { writeToScreen(bytes.data(), bytes.size()); }

// The cursor below the line being edited, if one is; whether one was.
// Async-signal-safe.
bool leaveTheLine() {
    const int in = modes.leaveIn;
    const std::size_t length = static_cast<std::size_t>(modes.leaveLength[in]);
    writeToScreen(modes.leave[in], length);
    return length > 0;
}

// The terminal marks pastes no more, where it was asked to; the game's wish
// (pastesMarked) stays. Async-signal-safe.
void unmarkPastes() {
    if (modes.pastesMarked) writeToScreen(pasteMarksOff);
}

// What leaveTheLine writes from now on (nothing: no line is edited).
void noteLeaving(std::string_view bytes) {
    const int next = 1 - modes.leaveIn;
    const std::size_t n = bytes.size() < TerminalModes::leaveCapacity ? bytes.size() : 0;
    for (std::size_t i = 0; i < n; ++i) modes.leave[next][i] = bytes[i];
    modes.leaveLength[next] = static_cast<std::sig_atomic_t>(n);
    modes.leaveIn = next;
}

// Set the disposition of sig to a plain handler (or SIG_DFL).
void setHandler(int sig, void (*handler)(int), struct sigaction* old) {
    struct sigaction act{};
    act.sa_handler = handler;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    ::sigaction(sig, &act, old);
}

// A signal that ends the process: put the player's settings back, say on
// standard error what became of the game (leaving_notice.h), then let the
// signal's default action end the process (it is delivered again as soon
// as this handler returns; a fault such as SIGSEGV comes back by itself
// when the faulting instruction runs again).
extern "C" void onEndingSignal(int sig) {
    int savedErrno = errno;
    const bool leftTheLine = modes.active && leaveTheLine();
    if (modes.active) {
        unmarkPastes();
        setTerminal(modes.original);
    }
    writeLeavingNotice(!leftTheLine);
    setHandler(sig, SIG_DFL, nullptr);
    ::raise(sig);
    errno = savedErrno;
}

// SIGTSTP (Ctrl-Z): put the player's settings back and stop. When the game
// is continued, the handler is armed again and the game's mode comes back
// (and the marks of pastes, once the wait that the continue wakes sees it).
extern "C" void onStopSignal(int) {
    int savedErrno = errno;
    if (modes.active && inForeground()) {
        leaveTheLine();
        unmarkPastes();
        setTerminal(modes.original);
    }
    setHandler(SIGTSTP, SIG_DFL, nullptr);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);  // the process stops here until SIGCONT
    ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
    setHandler(SIGTSTP, onStopSignal, nullptr);
    if (modes.active && inForeground()) applyGameMode();
    errno = savedErrno;
}

// SIGCONT (fg): the game's mode comes back, when the game owns the terminal.
extern "C" void onContinue(int) {
    int savedErrno = errno;
    modes.continued = 1;
    if (modes.active && inForeground()) applyGameMode();
    errno = savedErrno;
}

// SIGWINCH: the window has a new size.
extern "C" void onResize(int) { modes.resized = 1; }

// At exit(): the player's settings, if a console still holds the terminal.
extern "C" void restoreAtExit() {
    if (!modes.active) return;
    unmarkPastes();
    setTerminal(modes.original);
}

// Arm the handlers; a signal the player's shell ignores stays ignored, and
// one that has a handler already (a sanitizer's, in a test build) keeps it.
void installHandlers() {
    forEachEndingSignal([](int sig) {
        if (sig <= 0 || sig >= signalSlots) return;
        previous.installed[sig] = false;
        if (::sigaction(sig, nullptr, &previous.ending[sig]) != 0) return;
        if ((previous.ending[sig].sa_flags & SA_SIGINFO) != 0 || previous.ending[sig].sa_handler != SIG_DFL) return;
        setHandler(sig, onEndingSignal, nullptr);
        previous.installed[sig] = true;
    });
    ::sigaction(SIGTSTP, nullptr, &previous.stop);
    if (previous.stop.sa_handler != SIG_IGN) setHandler(SIGTSTP, onStopSignal, nullptr);
    setHandler(SIGCONT, onContinue, &previous.resume);
    setHandler(SIGWINCH, onResize, &previous.resize);
}

// Give every signal back the disposition it had before.
void removeHandlers() {
    forEachEndingSignal([](int sig) {
        if (sig > 0 && sig < signalSlots && previous.installed[sig]) ::sigaction(sig, &previous.ending[sig], nullptr);
    });
    ::sigaction(SIGTSTP, &previous.stop, nullptr);
    ::sigaction(SIGCONT, &previous.resume, nullptr);
    ::sigaction(SIGWINCH, &previous.resize, nullptr);
}

// How long the bytes of a key sequence may lag behind its ESC before the ESC
// counts as the Escape key alone.
constexpr long long escapeWaitMs = 100;

// How long a terminal may take to say where its cursor is.
constexpr long long cursorReportWaitMs = 300;

// The signals held back now, but for the two that wake a wait.
sigset_t maskWhileWaiting() {
    sigset_t mask;
    ::sigprocmask(SIG_BLOCK, nullptr, &mask);
    sigdelset(&mask, SIGCONT);
    sigdelset(&mask, SIGWINCH);
    return mask;
}

// The cursor's column (from 0) in the first report of its place in bytes
// (ESC [ row ; column R), which is taken out of them.
std::optional<std::size_t> takeCursorReport(std::string& bytes) {
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        std::size_t i = at + 2, semicolon = std::string::npos;
        std::size_t column = 0;
        while (i < bytes.size() && i - at < 16) {
            char c = bytes[i];
            if (c == ';' && semicolon == std::string::npos) {
                semicolon = i;
            } else if (c >= '0' && c <= '9') {
                if (semicolon != std::string::npos) column = column * 10 + static_cast<std::size_t>(c - '0');
            } else {
                break;
            }
            ++i;
        }
        if (i < bytes.size() && bytes[i] == 'R' && semicolon != std::string::npos && semicolon > at + 2 &&
            i > semicolon + 1 && column > 0) {
            bytes.erase(at, i + 1 - at);
            return column - 1;
        }
    }
    return std::nullopt;
}

}  // namespace

// The terminal's mechanics: its modes and signals (above), its one wait,
// the echo and the game's text written to the screen at once, the window's
// width, the cursor's report, tcflush, and the terminal's own line editing
// where the game's is not drawn.
class TerminalPort : public SystemPort {
public:
    TerminalPort(int fd, int outFd, bool plain);
    ~TerminalPort() override;
    TerminalPort(const TerminalPort&) = delete;
    TerminalPort& operator=(const TerminalPort&) = delete;

    PortFacts facts() const override;
    PortInput wait(std::optional<long long> ms, std::string_view) override { return await(ms, true); }
    std::size_t columns() override { return sys::screenColumns(outFd()); }
    std::optional<std::size_t> cursorColumn(std::string& typed) override;
    // Discard every key typed and not yet read.
    void discardTyped() override { ::tcflush(fd_, TCIFLUSH); }
    std::optional<std::string> readPlainLine() override;
    void noteLeave(std::string_view bytes) override;
    void awaiting(Awaited what) override;
    // Only a terminal that draws the game's line editor is asked: one that
    // says it is dumb might show the sequence.
    void markPastes(bool on) override;

private:
    // The one wait: ppoll until the terminal has bytes, ms milliseconds have
    // passed (none: as long as it takes), or, with wakes, the game is
    // continued in the foreground or the window resized. Any other signal
    // that interrupts it sends it back to sleep for what is left; a
    // terminal that went away is the end of the input.
    PortInput await(std::optional<long long> ms, bool wakes);

    int fd_;
    bool plain_;
    bool editing_;
    // Lines with the terminal's own editing.
    DescriptorLines lines_;
    // The signal mask before SIGCONT and SIGWINCH were held back, while
    // they are.
    std::optional<sigset_t> heldFrom_;
};

// Read the player's settings, derive the two game modes from them, arm the
// handlers, then enter key mode.
TerminalPort::TerminalPort(int fd, int outFd, bool plain)
    : SystemPort(outFd), fd_(fd), plain_(plain), editing_(!plain && !dumbTerminal() && sys::isTerminal(outFd)),
      lines_(fd) {
    if (modes.active) throw std::runtime_error("the terminal is already in use by a console");
    termios original{};
    if (::tcgetattr(fd, &original) != 0) throw std::runtime_error("standard input is not a terminal");

    modes.fd = fd;
    modes.outFd = outFd;
    noteLeave({});
    modes.original = original;
    modes.keys = original;
    modes.keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL);
    modes.keys.c_lflag |= ISIG;
    modes.keys.c_cc[VMIN] = 1;
    modes.keys.c_cc[VTIME] = 0;
    modes.lines = original;
    modes.lines.c_lflag |= ICANON | ECHO | ECHOE | ISIG;
    modes.readingLine = 0;

    if (!exitHookRegistered) exitHookRegistered = std::atexit(restoreAtExit) == 0;
    installHandlers();
    modes.active = 1;
    setTerminal(modes.keys);
}

// The player's settings, then the old signal dispositions (the console's
// last text went out before).
TerminalPort::~TerminalPort() {
    awaiting(Awaited::none);
    markPastes(false);
    setTerminal(modes.original);
    removeHandlers();
    modes.active = 0;
}

// The terminal's end-of-file key (Ctrl-D unless the player set another);
// the game's line editor where the screen is a terminal that knows the
// cursor's moves.
PortFacts TerminalPort::facts() const {
    PortFacts facts;
    const cc_t eof = modes.original.c_cc[VEOF];
    if (eof != _POSIX_VDISABLE) facts.endOfFileKey = static_cast<char>(eof);
    facts.editsLines = editing_;
    facts.escapeWaitMs = escapeWaitMs;
    facts.clearing = plain_ ? Clearing::mark : screenClears(outFd()) ? Clearing::sequence : Clearing::none;
    return facts;
}

// SIGCONT and SIGWINCH are held back from the start of a key wait or a line
// read to its end, except while waiting for keys: so the wait wakes at every
// continue and resize from its start on, and none slips in between the look
// at the flags and the wait. One that came before the start is forgotten.
void TerminalPort::awaiting(Awaited what) {
    if (what == Awaited::none) {
        if (heldFrom_) ::sigprocmask(SIG_SETMASK, &*heldFrom_, nullptr);
        heldFrom_.reset();
        return;
    }
    if (!heldFrom_) {
        sigset_t cont, before;
        sigemptyset(&cont);
        sigaddset(&cont, SIGCONT);
        sigaddset(&cont, SIGWINCH);
        ::sigprocmask(SIG_BLOCK, &cont, &before);
        heldFrom_ = before;
    }
    modes.continued = 0;
    modes.resized = 0;
}

PortInput TerminalPort::await(std::optional<long long> ms, bool wakes) {
    using Kind = PortInput::Kind;
    const std::int64_t deadline = ms ? sys::monotonicNs() + *ms * 1000000 : 0;
    for (;;) {
        if (wakes && modes.continued) {
            modes.continued = 0;
            if (inForeground()) {
                if (modes.pastesMarked) writeToScreen(pasteMarksOn);
                return PortInput::of(Kind::continued);
            }
        }
        if (wakes && modes.resized) {
            modes.resized = 0;
            return PortInput::of(Kind::resized);
        }
        timespec left{};
        if (ms) {
            const std::int64_t ns = std::max<std::int64_t>(deadline - sys::monotonicNs(), 0);
            left = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        }
        pollfd p{fd_, POLLIN, 0};
        const sigset_t mask = maskWhileWaiting();
        const int ready = ::ppoll(&p, 1, ms ? &left : nullptr, &mask);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return PortInput::of(Kind::ended);
        }
        if (ready == 0) return PortInput::of(Kind::timedOut);
        if (p.revents & POLLIN) {
            char chunk[256];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got > 0) return PortInput::typedBytes(std::string(chunk, static_cast<std::size_t>(got)));
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            return PortInput::of(Kind::ended);
        }
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return PortInput::of(Kind::ended);
    }
}

// Ask the terminal where its cursor is (CSI 6 n) and wait a little for the
// answer; the keys typed meanwhile go into typed. Nothing when no answer
// came in time. A continue or a resize meanwhile waits for the next wait.
std::optional<std::size_t> TerminalPort::cursorColumn(std::string& typed) {
    send("\x1b[6n");
    const std::int64_t deadline = sys::monotonicNs() + cursorReportWaitMs * 1000000;
    for (;;) {
        if (std::optional<std::size_t> column = takeCursorReport(typed)) return column;
        const std::int64_t left = deadline - sys::monotonicNs();
        if (left <= 0) return std::nullopt;
        PortInput input = await((left + 999999) / 1000000, false);
        if (input.kind != PortInput::Kind::typed) return std::nullopt;
        typed += input.bytes;
    }
}

// One line with the terminal's own editing and echo (backspace works), then
// back to key mode. In line mode a read returns at most one line, so nothing
// typed after it is taken early. Ctrl-D on an empty line ends the input.
std::optional<std::string> TerminalPort::readPlainLine() {
    modes.readingLine = 1;
    setTerminal(modes.lines);
    std::string line;
    const bool got = lines_.next(line);
    modes.readingLine = 0;
    setTerminal(modes.keys);
    if (!got) return std::nullopt;
    return line;
}

void TerminalPort::noteLeave(std::string_view bytes) { noteLeaving(bytes); }

// The flag is up before the terminal is asked and down after it is told to
// stop, so that a signal in between gives the terminal back unmarked.
void TerminalPort::markPastes(bool on) {
    if (!editing_ || on == (modes.pastesMarked != 0)) return;
    if (on) {
        modes.pastesMarked = 1;
        writeToScreen(pasteMarksOn);
    } else {
        writeToScreen(pasteMarksOff);
        modes.pastesMarked = 0;
    }
}

TerminalConsole::TerminalConsole(int fd, int outFd, bool plain) : TerminalConsole(new TerminalPort(fd, outFd, plain)) {}

TerminalConsole::TerminalConsole(TerminalPort* port)
    : InteractiveConsole(std::unique_ptr<ConsolePort>(port)), port_(*port) {}

long long TerminalConsole::elapsedMs() const { return port_.elapsedMs(); }

}  // namespace torvak
