// A child process on a pseudo-terminal of its own, for tests that drive the
// game's terminal handling the way a player's terminal does: the test types
// on one side, and watches the screen and the terminal's settings.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "console/key_decoder.h"
#include "support/run_program.h"

namespace torvak::testing {

inline constexpr int timeoutMs = 5000;

// Every byte to fd, as far as it takes them: what does not arrive shows in
// what the other side reads, where the test looks.
inline void writeAllTo(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

inline long long nowMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

inline bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

inline bool inKeyMode(const termios& t) {
    return !(t.c_lflag & ICANON) && !(t.c_lflag & ECHO) && (t.c_lflag & ISIG) && t.c_cc[VMIN] == 1;
}

inline bool inLineMode(const termios& t) { return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG); }

// A child process running body() on a fresh pseudo-terminal made by
// forkpty. The child waits until the test has noted the terminal's settings,
// then runs; its exit status is what body returns, or the status a
// ProgramEnd carried out of it.
class PtyChild {
public:
    explicit PtyChild(const std::function<int()>& body) {
        int go[2];
        if (::pipe(go) != 0) return;
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            ::close(go[1]);
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP}) ::signal(sig, SIG_DFL);
            rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            char c;
            while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::close(go[0]);
            int code = 98;
            try {
                code = body();
            } catch (const ProgramEnd& end) {
                code = end.status;
            } catch (...) {
                code = 99;
            }
            ::_exit(code);
        }
        ::close(go[0]);
        if (pid_ > 0) ::tcgetattr(master_, &before_);
        writeAllTo(go[1], "g", 1);
        ::close(go[1]);
    }
    ~PtyChild() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }

    bool started() const { return pid_ > 0 && master_ >= 0; }
    pid_t pid() const { return pid_; }
    const termios& before() const { return before_; }
    // What the child wrote, as the terminal shows it: without the requests
    // to mark pastes and to stop, which show nothing (those are in raw()).
    const std::string& screen() const { return screen_; }
    const std::string& raw() const { return raw_; }

    termios settings() const {
        termios t{};
        ::tcgetattr(master_, &t);
        return t;
    }

    // Close our side: the terminal hangs up.
    void hangUp() {
        ::close(master_);
        master_ = -1;
    }

    // Give the terminal a new width (24 rows): the child gets SIGWINCH.
    void resize(unsigned short columns) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        ::ioctl(master_, TIOCSWINSZ, &size);
    }

    // Type on the terminal.
    void type(const std::string& keys) { writeAllTo(master_, keys.data(), keys.size()); }

    // Read the screen until it holds text; false after the time-out.
    // Only what came after the first `from` characters of the screen counts.
    bool waitFor(const std::string& text, std::size_t from = 0) {
        long long end = nowMs() + timeoutMs;
        while (screen_.find(text, from) == std::string::npos) {
            long long left = end - nowMs();
            if (left <= 0 || !readScreen(static_cast<int>(left))) return false;
        }
        return true;
    }

    // Read what the child writes within ms; false when nothing came.
    bool readMore(int ms) { return readScreen(ms); }

    // Wait until the terminal's settings satisfy test; false after the time-out.
    bool waitForSettings(const std::function<bool(const termios&)>& test) {
        long long end = nowMs() + timeoutMs;
        while (!test(settings())) {
            if (nowMs() > end) return false;
            readScreen(2);
        }
        return true;
    }

    // Wait for the child to end, reading its screen meanwhile; its wait
    // status, or -1 after the time-out.
    int finish() {
        long long end = nowMs() + timeoutMs;
        while (nowMs() < end) {
            int status = 0;
            pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                reaped_ = true;
                while (readScreen(20)) {
                }
                return status;
            }
            readScreen(10);
        }
        return -1;
    }

private:
    // Whatever the child wrote, waiting at most ms for it; false when
    // nothing came.
    bool readScreen(int ms) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buf[1024];
        ssize_t got = ::read(master_, buf, sizeof buf);
        if (got <= 0) return false;
        raw_.append(buf, static_cast<std::size_t>(got));
        held_.append(buf, static_cast<std::size_t>(got));
        showHeld();
        return true;
    }

    // Onto the screen, what was read but for the marks' requests; the end
    // of held_ that may be the beginning of one waits for what comes next.
    void showHeld() {
        for (std::string_view mark : {pasteMarksOn, pasteMarksOff})
            for (std::size_t at; (at = held_.find(mark)) != std::string::npos;) held_.erase(at, mark.size());
        std::size_t keep = 0;
        for (std::size_t n = std::min(held_.size(), pasteMarksOn.size() - 1); n > 0 && keep == 0; --n) {
            const std::string_view tail = std::string_view(held_).substr(held_.size() - n);
            if (pasteMarksOn.substr(0, n) == tail || pasteMarksOff.substr(0, n) == tail) keep = n;
        }
        screen_.append(held_, 0, held_.size() - keep);
        held_.erase(0, held_.size() - keep);
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    termios before_{};
    std::string screen_, raw_, held_;
};

// body as a job of a small shell on a terminal of its own, as a game started
// at a shell prompt runs: a stop signal only stops a process whose shell can
// resume it. The job has its own process group, which owns the terminal.
// The shell reports "<job PID>\n" before the job starts, "<stopped>\n" and
// "<continued>\n" as they happen, and ends with the job's exit status (100
// plus the signal for a job that a signal ended).
inline PtyChild asJobOfAShell(const std::function<int()>& body) {
    return PtyChild([body] {
        int go[2];
        if (::pipe(go) != 0) return 90;
        pid_t job = ::fork();
        if (job == 0) {
            ::close(go[1]);
            ::setpgid(0, 0);
            char c;
            while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
            }
            int code = 98;
            try {
                code = body();
            } catch (const ProgramEnd& end) {
                code = end.status;
            }
            ::_exit(code);
        }
        ::close(go[0]);
        ::setpgid(job, job);
        ::tcsetpgrp(0, job);
        std::string started = "<job " + std::to_string(job) + ">\n";
        writeAllTo(1, started.data(), started.size());
        writeAllTo(go[1], "g", 1);
        ::close(go[1]);
        for (;;) {
            int status = 0;
            if (::waitpid(job, &status, WUNTRACED | WCONTINUED) < 0) return 91;
            if (WIFSTOPPED(status)) writeAllTo(1, "<stopped>\n", 10);
            else if (WIFCONTINUED(status)) writeAllTo(1, "<continued>\n", 12);
            else return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        }
    });
}

// A folder of kept games of its own for each program that a test starts at
// a terminal, where the program keeps its game: never the player's own, and
// never another test's. They go when the test program ends.
inline std::string freshStateFolder() {
    static ScratchFolder all;
    static int made = 0;
    std::string folder = all / ("state-" + std::to_string(++made));
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

// The body of a child that becomes the real program: in folder, with args
// after the program's name, TERM set to term and XDG_STATE_HOME to state.
// Its status is 97 when the folder cannot be entered, 96 when the program
// cannot be started.
inline std::function<int()> theProgram(const std::string& folder, const std::vector<std::string>& args = {},
                                       const std::string& term = "xterm", const std::string& state = freshStateFolder()) {
    return [folder, args, term, state] {
        if (::chdir(folder.c_str()) != 0) return 97;
        ::setenv("TERM", term.c_str(), 1);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(TORVAK_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(TORVAK_BINARY, argv.data());
        return 96;
    };
}

// The real program on a terminal of its own, as theProgram starts it.
inline PtyChild programOnATerminal(const std::string& folder, const std::vector<std::string>& args = {},
                                   const std::string& term = "xterm", const std::string& state = freshStateFolder()) {
    return PtyChild(theProgram(folder, args, term, state));
}

// The job's process id from its shell's report; 0 when none came.
inline pid_t jobOf(PtyChild& shell) {
    if (!shell.waitFor(">\r\n")) return 0;
    std::size_t at = shell.screen().find("<job ");
    if (at == std::string::npos) return 0;
    return static_cast<pid_t>(std::stol(shell.screen().substr(at + 5)));
}

inline ::testing::AssertionResult exitedWith(int status, int code) {
    if (status == -1) return ::testing::AssertionFailure() << "the child did not end";
    if (WIFEXITED(status) && WEXITSTATUS(status) == code) return ::testing::AssertionSuccess();
    if (WIFEXITED(status)) return ::testing::AssertionFailure() << "exited with " << WEXITSTATUS(status);
    return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(status);
}

inline ::testing::AssertionResult killedBy(int status, int sig) {
    if (status == -1) return ::testing::AssertionFailure() << "the child did not end";
    if (WIFSIGNALED(status) && WTERMSIG(status) == sig) return ::testing::AssertionSuccess();
    if (WIFEXITED(status)) return ::testing::AssertionFailure() << "exited with " << WEXITSTATUS(status);
    return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(status);
}

}  // namespace torvak::testing
