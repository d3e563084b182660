// Reading files and finding the program's folder on Windows.
#include "system/world_finder.h"

#include <windows.h>

#include "system/windows_text.h"

namespace torvak {

namespace {

#ifndef ERROR_CANT_RESOLVE_FILENAME
#define ERROR_CANT_RESOLVE_FILENAME 1921L
#endif

// The fault of a failed look or open, from its error; a name that leads
// nowhere may still be a link to nothing (attributes of the link itself
// given as linkAttributes, INVALID_FILE_ATTRIBUTES when there is none).
FileRead faultOf(DWORD error, DWORD linkAttributes) {
    FileRead read;
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            read.fault = linkAttributes != INVALID_FILE_ATTRIBUTES && (linkAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                             ? FileFault::danglingLink
                             : FileFault::missing;
            return read;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            read.fault = FileFault::permissionDenied;
            return read;
        case ERROR_CANT_RESOLVE_FILENAME:
            read.fault = FileFault::linkLoop;
            return read;
        default:
            read.fault = FileFault::unreadable;
            read.detail = sys::errorText(error);
            return read;
    }
}

}  // namespace

// The path is UTF-8 and opened by its wide name. A folder is told by its
// attributes (Windows will not open one as a file); what is opened is read
// only when it is a file on a disk, not a device or a pipe.
FileRead readRegularFile(const std::string& path, std::size_t limit) {
    std::wstring wide = sys::widen(path);
    DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return faultOf(::GetLastError(), attributes);
    FileRead read;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        read.fault = FileFault::isDirectory;
        return read;
    }
    HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return faultOf(::GetLastError(), attributes);
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        read.fault = FileFault::notRegular;
        return read;
    }
    char chunk[8192];
    while (read.contents.size() < limit) {
        std::size_t left = limit - read.contents.size();
        DWORD want = static_cast<DWORD>(left < sizeof chunk ? left : sizeof chunk);
        DWORD got = 0;
        if (!::ReadFile(h, chunk, want, &got, nullptr)) {
            read = faultOf(::GetLastError(), INVALID_FILE_ATTRIBUTES);
            break;
        }
        if (got == 0) break;
        read.contents.append(chunk, got);
    }
    ::CloseHandle(h);
    return read;
}

// The folder of torvak.exe, from GetModuleFileNameW, in UTF-8 and without
// its final backslash; empty when Windows cannot say.
std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
    std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return sys::narrow(path.substr(0, slash));
}

}  // namespace torvak
