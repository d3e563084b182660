/*
 * Forwards each entry of the table to its Win32 call, filling in the arguments the table leaves
 * out: no security attributes, template file or overlapped structure. Callers get the changeable
 * table by reference, so a replaced entry takes effect at their next call.
 */
#include "system/windows_file_calls.h"

namespace torvak::sys {

namespace {

const WindowsFileCalls system = {
    [](const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
        return ::CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
    },
    [](HANDLE file, const void* data, DWORD size, DWORD* written) {
        return ::WriteFile(file, data, size, written, nullptr);
    },
    [](HANDLE file) { return ::FlushFileBuffers(file); },
    [](const wchar_t* from, const wchar_t* to, DWORD flags) { return ::MoveFileExW(from, to, flags); },
    [](const wchar_t* path) { return ::DeleteFileW(path); },
    [](const wchar_t* path) { return ::CreateDirectoryW(path, nullptr); },
    [](HANDLE handle) { return ::CloseHandle(handle); },
};

// A copy, so that changing an entry here leaves system intact to restore from; it must stay below
// system, which initialises it.
WindowsFileCalls inUse = system;

}  // namespace

const WindowsFileCalls& systemWindowsFileCalls() { return system; }

WindowsFileCalls& windowsFileCalls() { return inUse; }

}  // namespace torvak::sys
