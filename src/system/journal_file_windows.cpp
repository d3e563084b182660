// The files the player names on Windows: WriteFile, and FlushFileBuffers
// for each append of a recording; shared for reading alone. And the folder
// of kept games.
#include "system/journal_file.h"

#include <windows.h>

#include <cstdint>

#include "console/shown_text.h"
#include "system/windows_file_calls.h"
#include "system/windows_text.h"
#include "system/world_finder.h"

namespace torvak {

void JournalFile::close() {
    if (handle_ == closed) return;
    sys::windowsFileCalls().closeHandle(sys::handleOfValue(handle_));
    handle_ = closed;
}

JournalFile JournalFile::create(const std::string& path, std::string_view text, std::string& fault) {
    HANDLE h = sys::openForWriting(path, CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) {
        fault = sys::lastErrorText();
        return {};
    }
    if (sys::appendToFile(h, text, fault)) return JournalFile(sys::valueOfHandle(h));
    sys::windowsFileCalls().closeHandle(h);
    return {};
}

JournalFile JournalFile::extend(const std::string& path, std::string& fault) {
    HANDLE h = sys::openForWriting(path, OPEN_ALWAYS);
    if (h != INVALID_HANDLE_VALUE) return JournalFile(sys::valueOfHandle(h));
    fault = sys::lastErrorText();
    return {};
}

bool JournalFile::append(std::string_view text, std::string& fault, bool durable) {
    if (handle_ == closed) return false;
    return sys::appendToFile(sys::handleOfValue(handle_), text, fault, durable);
}

namespace {

std::string environment(const wchar_t* name) {
    DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    DWORD got = ::GetEnvironmentVariableW(name, value.data(), size);
    if (got == 0 || got >= size) return {};
    value.resize(got);
    return sys::narrow(value);
}

// A path from a drive's root ("C:\\", "C:/") or a share's ("\\\\server").
bool absolute(const std::string& path) {
    const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive || path.starts_with("\\\\") || path.starts_with("//");
}

}  // namespace

// XDG_STATE_HOME counts as on other systems, when it is a full Windows path
// (one that a POSIX shell under Wine sets is none); %LOCALAPPDATA% is the
// folder of a player who has set nothing.
std::string stateFolderPath(std::string& fault) {
    std::string base = environment(L"XDG_STATE_HOME");
    if (!absolute(base)) base = environment(L"LOCALAPPDATA");
    if (base.empty()) {
        fault = "LOCALAPPDATA names no folder";
        return {};
    }
    return joinPath(base, "torvak");
}

std::string stateFolder(std::string& fault) {
    const std::string folder = stateFolderPath(fault);
    if (folder.empty() || !makeFolders(folder, fault)) return {};
    DWORD attributes = ::GetFileAttributesW(sys::widen(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        fault = shownName(folder) + " is not a folder";
        return {};
    }
    return folder;
}

namespace {

// The folder at path flushed: NTFS logs every change of its folders in
// order, and a flush writes the log out, so that a folder made, or a file
// made or removed in it, is on the disk. A file system that cannot flush a
// folder has its own ways, and is left to them.
void flushFolder(const std::string& path) {
    const sys::WindowsFileCalls& calls = sys::windowsFileCalls();
    HANDLE folder = calls.createFile(sys::widen(path).c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS);
    if (folder == INVALID_HANDLE_VALUE) return;
    calls.flushFileBuffers(folder);
    calls.closeHandle(folder);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 2 ? 3 : slash);
}

}  // namespace

// Each missing folder of path made in turn, and on the disk in the folder
// above it before the next is made in it.
bool makeFolders(const std::string& path, std::string& fault) {
    // A drive's root, or a share's, is there to begin with.
    std::size_t first = 3;
    if (path.starts_with("\\\\") || path.starts_with("//")) {
        first = path.find_first_of("\\/", 2);
        first = first == std::string::npos ? path.size() : path.find_first_of("\\/", first + 1);
        if (first == std::string::npos) first = path.size();
    }
    for (std::size_t at = first; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '\\' && path[at] != '/') continue;
        const std::string step = path.substr(0, at);
        const DWORD attributes = ::GetFileAttributesW(sys::widen(step).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (sys::windowsFileCalls().createDirectory(sys::widen(step).c_str())) {
            flushFolder(parentOf(step));
            continue;
        }
        if (::GetLastError() == ERROR_ALREADY_EXISTS) continue;
        fault = "cannot make " + shownName(step) + ": " + sys::lastErrorText();
        return false;
    }
    return true;
}

void syncFolderOfFile(const std::string& path) { flushFolder(parentOf(path)); }

bool isInFolder(const std::string& path, const std::string& folder) {
    return fileIdentity(parentOf(fullPath(path))) == fileIdentity(folder);
}

std::string resolvedPath(const std::string& path) { return fullPath(path); }

// The volume and the file's index where it is there; else its full path,
// in one letter case, as Windows compares names.
std::string fileIdentity(const std::string& path) {
    HANDLE h = ::CreateFileW(sys::widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = ::GetFileInformationByHandle(h, &info);
        ::CloseHandle(h);
        if (known) {
            return "file " + std::to_string(info.dwVolumeSerialNumber) + " " +
                   std::to_string((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
        }
    }
    std::wstring full = sys::widen(fullPath(path));
    ::CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
    return "path " + sys::narrow(full);
}

std::string fullPath(const std::string& path) {
    const std::wstring wide = sys::widen(path);
    DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    DWORD got = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (got == 0 || got >= size) return path;
    full.resize(got);
    return sys::narrow(full);
}

}  // namespace torvak
