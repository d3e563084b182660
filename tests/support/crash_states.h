// The crash states of the real program's writes on POSIX systems
// (crash_model.h): the calls of system/file_calls.h traced, and made.
#pragma once

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "support/crash_model.h"
#include "system/file_calls.h"

namespace torvak::testing {

// Stands between the program and the system's file calls: while a trace lives, calls through
// sys::fileCalls() reach lambdas that make the real call and, when it succeeds, tell the crash
// model what changed. An open ties its descriptor to a node of the model, and later writes, cuts
// and syncs find the file by that descriptor, while renames, unlinks and mkdirs go by path. The
// lambdas share one active trace, so a trace must be stopped before the next one begins. Calls
// that fail leave the model as it was.
class FileTrace : public CrashModel {
public:
    // What a call may be made to do instead: fail with an errno.
    using Faults = std::function<int(std::string_view call)>;

    // The calls under root traced from now on; the system's calls again
    // when it goes.
    explicit FileTrace(std::string root) : CrashModel(std::move(root)) {
        // Set before the table is swapped, so that a call coming through the new table already
        // finds its trace.
        active() = this;
        sys::fileCalls() = traced();
    }
    ~FileTrace() override { stop(); }

    // A call that fails from now on as faults says (0: it is made).
    void failWith(Faults faults) { faults_ = std::move(faults); }
    // Harmless when called twice, as the destructor may do after a test; but it clears the pointer
    // whichever trace it holds, so a late stop() would also end a newer trace.
    void stop() override {
        sys::fileCalls() = sys::systemFileCalls();
        active() = nullptr;
    }

private:
    // The lambdas capture nothing, so this is how they reach the trace; null while none is
    // running.
    static FileTrace*& active() {
        static FileTrace* trace = nullptr;
        return trace;
    }

    // A fault asked for, in errno.
    static bool faulted(std::string_view call) {
        FileTrace* t = active();
        if (t == nullptr || !t->faults_) return false;
        // With faults answering EIO for "fsync", sync() returns -1 with errno EIO, the real fsync
        // is not made and the model counts nothing as synced.
        const int error = t->faults_(call);
        if (error == 0) return false;
        errno = error;
        return true;
    }

    // The lambdas are matched to the fields of sys::FileCalls by position, so their order must
    // follow that struct's.
    static sys::FileCalls traced() {
        return {
            [](const char* path, int flags, mode_t mode) {
                if (faulted("open")) return -1;
                struct stat before {};
                // Asked before the open, since afterwards a file made by O_CREAT looks the same as
                // one that was there.
                const bool existed = ::lstat(path, &before) == 0;
                const int fd = sys::systemFileCalls().open(path, flags, mode);
                if (fd >= 0 && active() != nullptr) active()->opened(fd, path, flags, existed);
                return fd;
            },
            [](int fd, const void* data, std::size_t size) -> ssize_t {
                if (faulted("write")) return -1;
                const ssize_t put = sys::systemFileCalls().write(fd, data, size);
                FileTrace* t = active();
                // Records what the system took, not what was asked: if 3 of 10 bytes were written,
                // the model gets those 3. A descriptor that opened() did not record is written to
                // but not modelled.
                if (put > 0 && t != nullptr && t->fds_.count(fd) != 0)
                    t->wrote(t->fds_[fd], std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(put)));
                return put;
            },
            [](int fd) { return sync(fd, "fdatasync", sys::systemFileCalls().fdatasync); },
            [](int fd) { return sync(fd, "fsync", sys::systemFileCalls().fsync); },
            [](int fd, off_t length) {
                const int done = sys::systemFileCalls().ftruncate(fd, length);
                FileTrace* t = active();
                if (done == 0 && t != nullptr && t->fds_.count(fd) != 0)
                    t->cut(t->fds_[fd], static_cast<std::size_t>(length));
                return done;
            },
            [](const char* from, const char* to) {
                FileTrace* t = active();
                std::size_t dir = 0, toDir = 0;
                std::string name, toName;
                // Both ends must be known to the model; otherwise the rename is still made, but
                // not recorded.
                const bool traced = t != nullptr && t->lookUp(from, dir, name) && t->lookUp(to, toDir, toName);
                const int done = sys::systemFileCalls().rename(from, to);
                if (done == 0 && traced) t->renamed(dir, name, toDir, toName);
                return done;
            },
            [](const char* path) {
                FileTrace* t = active();
                std::size_t dir = 0, node = 0;
                std::string name;
                const bool traced = t != nullptr && t->lookUp(path, dir, name, &node);
                const int done = sys::systemFileCalls().unlink(path);
                if (done == 0 && traced) t->removed(dir, name);
                return done;
            },
            [](const char* path, mode_t mode) {
                FileTrace* t = active();
                const int done = sys::systemFileCalls().mkdir(path, mode);
                std::size_t dir = 0;
                std::string name;
                if (done == 0 && t != nullptr && t->lookUp(path, dir, name)) t->made(dir, name, true);
                return done;
            },
            [](int fd, int operation) { return sys::systemFileCalls().flock(fd, operation); },
            [](int fd) {
                // Forgotten before the close, because the system may give the same number to the
                // next file opened, whose writes would then go to the old node.
                if (FileTrace* t = active()) t->fds_.erase(fd);
                return sys::systemFileCalls().close(fd);
            },
        };
    }

    // Shared by fsync and fdatasync, which differ here only in the name that faults see and the
    // real call made; the model treats them alike.
    static int sync(int fd, std::string_view call, int (*real)(int)) {
        if (faulted(call)) return -1;
        const int done = real(fd);
        FileTrace* t = active();
        if (done == 0 && t != nullptr && t->fds_.count(fd) != 0) t->synced(t->fds_[fd]);
        return done;
    }

    void opened(int fd, const char* path, int flags, bool existed) {
        std::size_t dir = 0, node = 0;
        std::string name;
        // A new file has to enter the model first, or the lookup below would have no node to give.
        if (!existed && (flags & O_CREAT) != 0 && lookUp(path, dir, name)) made(dir, name, false);
        if (!lookUp(path, dir, name, &node)) return;
        fds_[fd] = node;
        // O_TRUNC empties an existing file without an ftruncate call, so the cut is recorded here.
        if (existed && (flags & O_TRUNC) != 0) cut(node, 0);
    }

    std::map<int, std::size_t> fds_;
    Faults faults_;
};

}  // namespace torvak::testing
