#include "system/terminal_console.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "system/leaving_notice.h"
#include "system/sys_calls.h"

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

// The cursor below the line being edited, if one is; whether one was.
// Async-signal-safe.
bool leaveTheLine() {
    const int in = modes.leaveIn;
    const char* p = modes.leave[in];
    std::size_t left = static_cast<std::size_t>(modes.leaveLength[in]);
    const bool editing = left > 0;
    while (left > 0) {
        ssize_t put = ::write(modes.outFd, p, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        p += put;
        left -= static_cast<std::size_t>(put);
    }
    return editing;
}

// What leaveTheLine writes from now on (nothing: no line is edited).
void noteLeave(std::string_view bytes) {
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
    if (modes.active) setTerminal(modes.original);
    writeLeavingNotice(!leftTheLine);
    setHandler(sig, SIG_DFL, nullptr);
    ::raise(sig);
    errno = savedErrno;
}

// SIGTSTP (Ctrl-Z): put the player's settings back and stop. When the game
// is continued, the handler is armed again and the game's mode comes back.
extern "C" void onStopSignal(int) {
    int savedErrno = errno;
    if (modes.active && inForeground()) {
        leaveTheLine();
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
    if (modes.active) setTerminal(modes.original);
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

}  // namespace

// Read the player's settings, derive the two game modes from them, arm the
// handlers, then enter key mode.
TerminalConsole::TerminalConsole(int fd, int outFd, bool plain)
    : SystemConsole(outFd, plain), fd_(fd), editing_(!plain && !dumbTerminal() && sys::isTerminal(outFd)), lines_(fd) {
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

// The last output, the player's settings, then the old signal dispositions.
TerminalConsole::~TerminalConsole() {
    flushAtEnd();
    setTerminal(modes.original);
    removeHandlers();
    modes.active = 0;
}

// A key is waiting when one was taken and not used, or when a read would
// not block (a hangup counts: the read that follows ends the game).
bool TerminalConsole::keyPending() {
    flush();
    if (!unread_.empty()) return true;
    pollfd p{fd_, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    return ready > 0 && p.revents != 0;
}

// Discard every key typed and not yet read (tcflush), and only then send
// the queued text: a prompt among it is on the screen only once the keys
// before it are gone, so no key typed in answer to it is thrown away.
void TerminalConsole::flushKeys() {
    unread_.clear();
    reading_.forgetPartialKey();
    ::tcflush(fd_, TCIFLUSH);
    flush();
}

namespace {

// SIGCONT and SIGWINCH are held back while a key is waited for or an
// edited line is read, except while waiting for keys: so the wait wakes at
// every continue and resize, and none slips in between the look at the
// flags and the wait.
class HoldContinue {
public:
    HoldContinue() {
        sigset_t cont;
        sigemptyset(&cont);
        sigaddset(&cont, SIGCONT);
        sigaddset(&cont, SIGWINCH);
        ::sigprocmask(SIG_BLOCK, &cont, &before_);
    }
    ~HoldContinue() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    HoldContinue(const HoldContinue&) = delete;
    HoldContinue& operator=(const HoldContinue&) = delete;

private:
    sigset_t before_;
};

// The signals held back now, but for the two that wake a wait.
sigset_t maskWhileWaiting() {
    sigset_t mask;
    ::sigprocmask(SIG_BLOCK, nullptr, &mask);
    sigdelset(&mask, SIGCONT);
    sigdelset(&mask, SIGWINCH);
    return mask;
}

}  // namespace

// Sleep in ppoll until a key waits; it stays pending for readKey or
// flushKeys. The key is taken from the terminal to see whether it is Ctrl-D,
// which ends the input here as at a key read; a terminal that went away is
// the end of input too. Continued in the wait (fg), the game shows its
// question again: the cursor's row, or the line before it when the row is
// empty ("(press any key)").
void TerminalConsole::waitForKey() {
    // Held back from before the question is shown: a continue once it is on
    // the screen shows it again.
    HoldContinue hold;
    modes.continued = 0;
    flush();
    if (!unread_.empty()) {
        checkEndOfFile(static_cast<unsigned char>(unread_[0]));
        return;
    }
    for (;;) {
        if (modes.continued) {
            modes.continued = 0;
            if (inForeground()) send(prompt_.empty() ? lastLine_ : prompt_);
        }
        pollfd p{fd_, POLLIN, 0};
        const sigset_t mask = maskWhileWaiting();
        int ready = ::ppoll(&p, 1, nullptr, &mask);
        if (ready < 0) {
            if (errno == EINTR) continue;
            inputEnded();
        }
        if (p.revents & POLLIN) {
            unsigned char key = 0;
            ssize_t got = ::read(fd_, &key, 1);
            if (got == 1) {
                checkEndOfFile(key);
                unread_.assign(1, static_cast<char>(key));
                return;
            }
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            inputEnded();
        }
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) inputEnded();
    }
}

void TerminalConsole::checkEndOfFile(unsigned char key) {
    cc_t eof = modes.original.c_cc[VEOF];
    if (eof != _POSIX_VDISABLE && key == eof) inputEnded();
}

// One byte from the terminal in key mode, no Enter needed. Ctrl-D (the
// terminal's end-of-file key), end of file and read errors end the input.
char TerminalConsole::readKey() {
    flush();
    unsigned char key = 0;
    if (!unread_.empty()) {
        key = static_cast<unsigned char>(unread_[0]);
        unread_.erase(0, 1);
        checkEndOfFile(key);
        return static_cast<char>(key);
    }
    for (;;) {
        ssize_t got = ::read(fd_, &key, 1);
        if (got == 1) break;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitForKey();
            return readKey();
        }
        inputEnded();
    }
    checkEndOfFile(key);
    return static_cast<char>(key);
}

// The line editor's loop, in key mode throughout; a continue from here on
// draws the line again, the prompt included.
std::string TerminalConsole::readLine(LineUse use) {
    std::string line;
    if (editing_) {
        HoldContinue hold;
        modes.continued = 0;
        modes.resized = 0;
        flush();
        std::optional<std::string> read = reading_.read(use, prompt_, *this);
        noteLeave({});
        if (!read) inputEnded();
        line = std::move(*read);
        shown_ = screenAfter(shown_, line + "\n");
    } else {
        line = readPlainLine();
    }
    prompt_.clear();  // the line end of the line leaves the cursor on a new row
    return line;
}

// What the cursor's row shows: the text after the last line end (or screen
// clear) that went out.
void TerminalConsole::emit(std::string_view text) {
    // The line that the last line end finished.
    const std::size_t lineEnd = text.rfind('\n');
    if (lineEnd != std::string_view::npos) lastLine_ = rowAfter(prompt_, text.substr(0, lineEnd)) + "\n";
    prompt_ = rowAfter(prompt_, text);
    shown_ = screenAfter(shown_, text);
    SystemConsole::emit(text);
}

// One line with the terminal's own editing and echo (backspace works), then
// back to key mode. In line mode a read returns at most one line, so nothing
// typed after it is taken early. Ctrl-D on an empty line ends the input.
std::string TerminalConsole::readPlainLine() {
    // Keys that a key wait left pending begin the line (the game throws
    // such keys away before it asks for a line, so this is for completeness).
    std::string first;
    if (!unread_.empty()) {
        std::size_t end = unread_.find_first_of("\r\n");
        if (end != std::string::npos) {
            std::string line = unread_.substr(0, end);
            unread_.erase(0, end + 1);
            write(line + "\n");
            flush();
            cutLine(line);
            return line;
        }
        first.swap(unread_);
        write(first);
    }
    flush();
    modes.readingLine = 1;
    setTerminal(modes.lines);
    std::string line;
    bool got = lines_.next(line);
    modes.readingLine = 0;
    setTerminal(modes.keys);
    if (!got) inputEnded();
    if (!first.empty()) {
        line.insert(0, first);
        cutLine(line);
    }
    return line;
}

// How long the bytes of a key sequence may lag behind its ESC before the ESC
// counts as the Escape key alone.
constexpr long escapeWaitMs = 100;

void TerminalConsole::show(std::string_view bytes) {
    noteLeave(reading_.leave());
    send(bytes);
}

// Bytes taken and not used first; then a wait in ppoll for the terminal, a
// continue or a resize (the two signals are let through only while it
// waits, so each wakes it), or the end of the escape wait.
KeyBatch TerminalConsole::awaitKeys(bool escapeWait, std::string_view) {
    KeyBatch batch;
    noteLeave(reading_.leave());
    if (!unread_.empty()) {
        batch.bytes.swap(unread_);
        return batch;
    }
    for (;;) {
        if (modes.continued) {
            modes.continued = 0;
            batch.redraw = inForeground();
            if (batch.redraw) return batch;
        }
        if (modes.resized) {
            modes.resized = 0;
            batch.cursorColumn = askCursorColumn(batch.bytes);
            return batch;
        }
        pollfd p{fd_, POLLIN, 0};
        timespec lag{0, escapeWaitMs * 1000000L};
        const sigset_t mask = maskWhileWaiting();
        int ready = ::ppoll(&p, 1, escapeWait ? &lag : nullptr, &mask);
        if (ready < 0) {
            if (errno == EINTR) continue;
            batch.ended = true;
            return batch;
        }
        if (ready == 0) {
            batch.lateEscape = true;
            return batch;
        }
        if (p.revents & POLLIN) {
            char chunk[256];
            ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got > 0) {
                batch.bytes.assign(chunk, static_cast<std::size_t>(got));
                return batch;
            }
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            batch.ended = true;
            return batch;
        }
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            batch.ended = true;
            return batch;
        }
    }
}

std::size_t TerminalConsole::columns() { return sys::screenColumns(outFd()); }

namespace {

// How long a terminal may take to say where its cursor is.
constexpr long cursorReportWaitMs = 300;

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

// Ask the terminal where its cursor is (CSI 6 n) and wait a little for the
// answer; the keys typed meanwhile go into typed. Nothing when no answer
// came in time.
std::optional<std::size_t> TerminalConsole::askCursorColumn(std::string& typed) {
    send("\x1b[6n");
    const std::int64_t deadline = sys::monotonicNs() + cursorReportWaitMs * 1000000;
    for (;;) {
        if (std::optional<std::size_t> column = takeCursorReport(typed)) return column;
        const std::int64_t left = deadline - sys::monotonicNs();
        if (left <= 0) return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        const sigset_t mask = maskWhileWaiting();
        int ready = ::ppoll(&p, 1, &wait, &mask);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(p.revents & POLLIN)) return std::nullopt;
        char chunk[256];
        ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got <= 0) return std::nullopt;
        typed.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace torvak
