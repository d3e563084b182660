// Journal files on Windows: WriteFile and FlushFileBuffers for each append,
// MoveFileExW with MOVEFILE_WRITE_THROUGH for a new file, and a named mutex
// as the kept game's lock (the system takes it away with the last handle,
// when the process ends). A file that the game writes is shared for reading
// alone.
#include "system/journal_file.h"

#include <windows.h>

#include <cstdint>

#include "console/journal.h"
#include "console/shown_text.h"
#include "system/windows_text.h"
#include "system/world_finder.h"

namespace torvak {

namespace {

HANDLE handleOf(long long handle) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)); }
long long valueOf(HANDLE handle) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(handle)); }

std::string lastError() { return sys::errorText(::GetLastError()); }

bool writeAndFlush(HANDLE h, std::string_view text, std::string& fault, bool durable = true) {
    LARGE_INTEGER end{};
    if (!::SetFilePointerEx(h, end, nullptr, FILE_END)) {
        fault = lastError();
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        DWORD chunk = left > 0x10000 ? 0x10000 : static_cast<DWORD>(left);
        DWORD put = 0;
        if (!::WriteFile(h, p, chunk, &put, nullptr)) {
            fault = lastError();
            return false;
        }
        if (put == 0) {
            fault = "nothing could be written";
            return false;
        }
        p += put;
        left -= put;
    }
    if (!durable || ::FlushFileBuffers(h)) return true;
    fault = lastError();
    return false;
}

// A file at path opened for writing, made as disposition says.
HANDLE opened(const std::string& path, DWORD disposition) {
    return ::CreateFileW(sys::widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

void JournalFile::close() {
    if (handle_ == closed) return;
    ::CloseHandle(handleOf(handle_));
    handle_ = closed;
}

JournalFile JournalFile::appendTo(const std::string& path, std::size_t length, std::string& fault) {
    HANDLE h = opened(path, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) {
        fault = lastError();
        return {};
    }
    LARGE_INTEGER size{};
    LARGE_INTEGER cut{};
    cut.QuadPart = static_cast<LONGLONG>(length);
    if (!::GetFileSizeEx(h, &size) ||
        (size.QuadPart != cut.QuadPart &&
         (!::SetFilePointerEx(h, cut, nullptr, FILE_BEGIN) || !::SetEndOfFile(h) || !::FlushFileBuffers(h)))) {
        fault = lastError();
        ::CloseHandle(h);
        return {};
    }
    return JournalFile(valueOf(h));
}

// The new file is whole on the disk before it takes path's place; the
// rename goes through to the disk before MoveFileExW returns.
JournalFile JournalFile::replace(const std::string& path, std::string_view text, std::string& fault) {
    const std::string temporary = path + ".new";
    ::DeleteFileW(sys::widen(temporary).c_str());  // a leftover of a run that stopped before its rename
    HANDLE h = opened(temporary, CREATE_NEW);
    if (h == INVALID_HANDLE_VALUE) {
        fault = lastError();
        return {};
    }
    const bool written = writeAndFlush(h, text, fault);
    ::CloseHandle(h);
    if (written && !::MoveFileExW(sys::widen(temporary).c_str(), sys::widen(path).c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fault = lastError();
    }
    if (!fault.empty()) {
        ::DeleteFileW(sys::widen(temporary).c_str());
        return {};
    }
    return appendTo(path, text.size(), fault);
}

JournalFile JournalFile::create(const std::string& path, std::string_view text, std::string& fault) {
    HANDLE h = opened(path, CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) {
        fault = lastError();
        return {};
    }
    if (writeAndFlush(h, text, fault)) return JournalFile(valueOf(h));
    ::CloseHandle(h);
    return {};
}

JournalFile JournalFile::extend(const std::string& path, std::string& fault) {
    HANDLE h = opened(path, OPEN_ALWAYS);
    if (h != INVALID_HANDLE_VALUE) return JournalFile(valueOf(h));
    fault = lastError();
    return {};
}

bool JournalFile::append(std::string_view text, std::string& fault, bool durable) {
    if (handle_ == closed) return false;
    return writeAndFlush(handleOf(handle_), text, fault, durable);
}

// The mutex is named after the journal's path, in the namespace of the
// player's session.
LockOutcome GameLock::take(const std::string& path, std::string& fault) {
    std::uint64_t digest = journal::worldDigest(path);
    std::wstring name = L"Local\\torvak-game-";
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(digest >> shift) & 0xf];
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        fault = lastError();
        return LockOutcome::failed;
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return LockOutcome::busy;
    }
    handle_ = valueOf(mutex);
    path_ = path;
    return LockOutcome::taken;
}

GameLock::~GameLock() {
    if (handle_ >= 0 && handleOf(handle_) != nullptr) ::CloseHandle(handleOf(handle_));
}

bool removeFile(const std::string& path, std::string& fault) {
    if (::DeleteFileW(sys::widen(path).c_str())) return true;
    fault = lastError();
    return false;
}

bool renameFile(const std::string& path, const std::string& to, std::string& fault) {
    if (::MoveFileExW(sys::widen(path).c_str(), sys::widen(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    fault = lastError();
    return false;
}

bool fileExists(const std::string& path) {
    return ::GetFileAttributesW(sys::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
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
