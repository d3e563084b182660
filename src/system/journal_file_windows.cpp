// The files the player names on Windows: WriteFile, and FlushFileBuffers
// for each append of a recording; shared for reading alone. And the folder
// of kept games.
#include "system/journal_file.h"

#include <windows.h>

#include <cstdint>

#include "console/shown_text.h"
#include "system/windows_text.h"
#include "system/world_finder.h"

namespace torvak {

namespace {

HANDLE handleOf(long long handle) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)); }
long long valueOf(HANDLE handle) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(handle)); }

std::string lastError() { return sys::errorText(::GetLastError()); }

}  // namespace

void JournalFile::close() {
    if (handle_ == closed) return;
    ::CloseHandle(handleOf(handle_));
    handle_ = closed;
}

JournalFile JournalFile::create(const std::string& path, std::string_view text, std::string& fault) {
    HANDLE h = sys::openForWriting(path, CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) {
        fault = lastError();
        return {};
    }
    if (sys::appendToFile(h, text, fault)) return JournalFile(valueOf(h));
    ::CloseHandle(h);
    return {};
}

JournalFile JournalFile::extend(const std::string& path, std::string& fault) {
    HANDLE h = sys::openForWriting(path, OPEN_ALWAYS);
    if (h != INVALID_HANDLE_VALUE) return JournalFile(valueOf(h));
    fault = lastError();
    return {};
}

bool JournalFile::append(std::string_view text, std::string& fault, bool durable) {
    if (handle_ == closed) return false;
    return sys::appendToFile(handleOf(handle_), text, fault, durable);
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
std::string stateFolder(std::string& fault) {
    std::string base = environment(L"XDG_STATE_HOME");
    if (!absolute(base)) base = environment(L"LOCALAPPDATA");
    if (base.empty()) {
        fault = "LOCALAPPDATA names no folder";
        return {};
    }
    const std::string folder = joinPath(base, "torvak");
    if (!::CreateDirectoryW(sys::widen(folder).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        fault = "cannot make " + shownName(folder) + ": " + lastError();
        return {};
    }
    DWORD attributes = ::GetFileAttributesW(sys::widen(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        fault = shownName(folder) + " is not a folder";
        return {};
    }
    return folder;
}

// Each missing folder of path made in turn; NTFS keeps a folder made, as
// it keeps every change to its folders, in its own journal.
bool makeFolders(const std::string& path, std::string& fault) {
    for (std::size_t at = 3; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '\\' && path[at] != '/') continue;
        const std::string step = path.substr(0, at);
        if (::CreateDirectoryW(sys::widen(step).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS) continue;
        fault = "cannot make " + shownName(step) + ": " + lastError();
        return false;
    }
    return true;
}

// Windows has no folder to sync: a file made is in its folder once it is.
void syncFolderOfFile(const std::string&) {}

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
