// The crash states of the real program's writes on Windows
// (crash_model.h): the calls of system/windows_file_calls.h traced, and
// made. NTFS logs every change of a folder in order, and a file's
// FlushFileBuffers, a folder's, or a MoveFileExW with
// MOVEFILE_WRITE_THROUGH writes the log out: every change of every folder
// made before is on the disk then.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>

#include "support/crash_model.h"
#include "system/windows_file_calls.h"
#include "system/windows_text.h"

namespace torvak::testing {

// Puts its own lambdas in the table of Windows file calls for as long as the trace runs; they make
// the system's call and report what succeeded to the crash model. An opened handle is mapped to
// its node, through which writes and flushes find their file, while moves, deletes and new folders
// are looked up by path. A flush of a known handle, or a recorded write-through move, also marks
// the model's earlier changes as synced. One trace is active at a time, and it has to stop before
// another starts.
class WindowsFileTrace : public CrashModel {
public:
    // The calls under root traced from now on; the system's calls again
    // when it goes.
    explicit WindowsFileTrace(std::string root) : CrashModel(std::move(root)) {
        active() = this;
        sys::windowsFileCalls() = traced();
    }
    ~WindowsFileTrace() override { stop(); }

    // Hands the table back to the system's calls, then forgets the trace; calling it again before
    // another trace starts changes nothing.
    void stop() override {
        sys::windowsFileCalls() = sys::systemWindowsFileCalls();
        active() = nullptr;
    }

private:
    static WindowsFileTrace*& active() {
        static WindowsFileTrace* trace = nullptr;
        return trace;
    }

    // The system's own table. Going through sys::windowsFileCalls() instead would lead a lambda
    // back to itself without end.
    static const sys::WindowsFileCalls& real() { return sys::systemWindowsFileCalls(); }

    static sys::WindowsFileCalls traced() {
        return {
            [](const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
                // Asked first, since CREATE_ALWAYS and OPEN_ALWAYS succeed whether or not the file
                // was there, and opened() has to tell the two apart.
                const bool existed = ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
                HANDLE h = real().createFile(path, access, share, disposition, flags);
                if (h != INVALID_HANDLE_VALUE && active() != nullptr)
                    active()->opened(h, sys::narrow(path), disposition, existed);
                return h;
            },
            [](HANDLE file, const void* data, DWORD size, DWORD* written) {
                const BOOL done = real().writeFile(file, data, size, written);
                WindowsFileTrace* t = active();
                // The count is read from written, so callers must pass a valid pointer; only that
                // many bytes of data go to the model.
                if (done && *written > 0 && t != nullptr && t->handles_.count(file) != 0)
                    t->wrote(t->handles_[file], std::string_view(static_cast<const char*>(data), *written));
                return done;
            },
            [](HANDLE file) {
                const BOOL done = real().flushFileBuffers(file);
                WindowsFileTrace* t = active();
                // The file's own contents are synced first, then the changes made before in the
                // folders. A handle that is not in handles_ is flushed without either being
                // recorded.
                if (done && t != nullptr && t->handles_.count(file) != 0) {
                    t->synced(t->handles_[file]);
                    t->syncedAll();
                }
                return done;
            },
            [](const wchar_t* from, const wchar_t* to, DWORD flags) {
                WindowsFileTrace* t = active();
                std::size_t dir = 0, toDir = 0;
                std::string name, toName;
                const bool traced =
                    t != nullptr && t->lookUp(sys::narrow(from), dir, name) && t->lookUp(sys::narrow(to), toDir, toName);
                const BOOL done = real().moveFileEx(from, to, flags);
                if (done && traced) {
                    t->renamed(dir, name, toDir, toName);
                    // Comes after renamed(), so that the move itself is among the changes synced.
                    // Without the flag the move is recorded but stays open to loss until a later
                    // flush or write-through move.
                    if ((flags & MOVEFILE_WRITE_THROUGH) != 0) t->syncedAll();
                }
                return done;
            },
            [](const wchar_t* path) {
                WindowsFileTrace* t = active();
                std::size_t dir = 0, node = 0;
                std::string name;
                const bool traced = t != nullptr && t->lookUp(sys::narrow(path), dir, name, &node);
                const BOOL done = real().deleteFile(path);
                if (done && traced) t->removed(dir, name);
                return done;
            },
            [](const wchar_t* path) {
                WindowsFileTrace* t = active();
                const BOOL done = real().createDirectory(path);
                std::size_t dir = 0;
                std::string name;
                // Looked up and recorded once the folder exists; the true marks a folder, where
                // opened() passes false for a file.
                if (done && t != nullptr && t->lookUp(sys::narrow(path), dir, name)) t->made(dir, name, true);
                return done;
            },
            [](HANDLE handle) {
                // Dropped before closing, as Windows may use the handle's value again for another
                // file.
                if (WindowsFileTrace* t = active()) t->handles_.erase(handle);
                return real().closeHandle(handle);
            },
        };
    }

    void opened(HANDLE h, const std::string& path, DWORD disposition, bool existed) {
        std::size_t dir = 0, node = 0;
        std::string name;
        // The dispositions that can create a file; OPEN_EXISTING and TRUNCATE_EXISTING fail when
        // it is missing.
        const bool makes = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
        if (!existed && makes && lookUp(path, dir, name)) made(dir, name, false);
        // Without a node the handle stays out of handles_, and what is done through it goes
        // unrecorded.
        if (!lookUp(path, dir, name, &node)) return;
        handles_[h] = node;
        // Opening a 10-byte file with CREATE_ALWAYS leaves 0 bytes, so the model cuts it too;
        // OPEN_ALWAYS keeps the contents, so nothing is cut.
        if (existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING)) cut(node, 0);
    }

    // Open handles and the nodes they write to, from opened() until the close.
    std::map<HANDLE, std::size_t> handles_;
};

}  // namespace torvak::testing
