// The real program as a shell runs it: arguments, piped input, a working
// folder and environment of its own; its standard output, standard error
// and exit status.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace torvak::testing {

struct ProgramCall {
    std::vector<std::string> args;  // after the program's name
    std::string input;              // standard input, a pipe
    std::string folder = ".";       // the working directory
    std::vector<std::pair<std::string, std::string>> env;  // added to the environment
    bool asOtherUser = false;       // run as nobody when the test runs as root
    std::string program = TORVAK_BINARY;
};

struct ProgramRun {
    int status = -1;  // as waitpid gives it; -1 when the program had to be killed
    std::string out, err;

    bool exited() const { return status != -1 && WIFEXITED(status); }
    int code() const { return exited() ? WEXITSTATUS(status) : -1; }
};

// Give up on a program that runs longer than this: it hangs.
inline constexpr int hangLimitSeconds = 60;

inline ProgramRun runProgram(const ProgramCall& call) {
    ProgramRun run;
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return run;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        if (::chdir(call.folder.c_str()) != 0) ::_exit(120);
        for (const auto& [name, value] : call.env) ::setenv(name.c_str(), value.c_str(), 1);
        if (call.asOtherUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(121);
        std::vector<char*> argv{const_cast<char*>(call.program.c_str())};
        for (const std::string& a : call.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(call.program.c_str(), argv.data());
        std::string why = "test: cannot start " + call.program + ": " + std::strerror(errno) + "\n";
        if (::write(2, why.data(), why.size()) < 0) ::_exit(123);
        ::_exit(122);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::signal(SIGPIPE, SIG_IGN);
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    std::size_t sent = 0;
    if (call.input.empty()) {
        ::close(in[1]);
        in[1] = -1;
    }
    std::time_t giveUp = std::time(nullptr) + hangLimitSeconds;
    bool killed = false;
    while (out[0] >= 0 || err[0] >= 0) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
        if (::poll(fds, 3, 1000) < 0 && errno != EINTR) break;
        if (std::time(nullptr) > giveUp && !killed) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                (i == 0 ? run.out : run.err).append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                (i == 0 ? out[0] : err[0]) = -1;
            }
        }
        if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = ::write(in[1], call.input.data() + sent, call.input.size() - sent);
            if (put > 0) sent += static_cast<std::size_t>(put);
            if (put < 0 && errno != EAGAIN && errno != EINTR) sent = call.input.size();
            if (sent == call.input.size()) {
                ::close(in[1]);
                in[1] = -1;
            }
        }
    }
    if (in[1] >= 0) ::close(in[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = killed ? -1 : status;
    return run;
}

// A file holding exactly text, made anew.
inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder under /tmp, removed with all it holds when the test ends.
class ScratchFolder {
public:
    ScratchFolder() {
        char name[] = "/tmp/torvak-run-XXXXXX";
        if (::mkdtemp(name) != nullptr) path_ = name;
        ::chmod(path_.c_str(), 0755);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace torvak::testing
