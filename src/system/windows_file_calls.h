// The calls of the file system by which Windows keeps a game's journals
// and writes the player's files (file_store_windows.cpp,
// journal_file_windows.cpp, windows_text_windows.cpp), in one table, so that
// a test can put calls of its own in their place: to see every file made,
// write, flush, rename and removal in its order, to fail one, or to act at
// the moment one is made. The program never changes them.
//
// Built for Windows only; POSIX systems have file_calls.h.
#pragma once

#include <windows.h>

namespace torvak::sys {

struct WindowsFileCalls {
    HANDLE (*createFile)(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
    BOOL (*writeFile)(HANDLE file, const void* data, DWORD size, DWORD* written);
    BOOL (*flushFileBuffers)(HANDLE file);
    BOOL (*moveFileEx)(const wchar_t* from, const wchar_t* to, DWORD flags);
    BOOL (*deleteFile)(const wchar_t* path);
    BOOL (*createDirectory)(const wchar_t* path);
    BOOL (*closeHandle)(HANDLE handle);
};

// The system's own calls.
const WindowsFileCalls& systemWindowsFileCalls();

// The calls in use: the system's own, unless a test has put others in
// their place.
WindowsFileCalls& windowsFileCalls();

}  // namespace torvak::sys
