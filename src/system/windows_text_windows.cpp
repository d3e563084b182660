/*
 * Converts text between UTF-8 and UTF-16, writes it to files or a console, and words Windows'
 * errors. Opening, writing and flushing files go through windowsFileCalls(), while seeking and
 * console output call Windows directly. Failures are worded by errorText from GetLastError, read
 * straight after the failed call, before another call can change it.
 */
#include "system/windows_text.h"

#include <windows.h>

#include <io.h>

#include <cstdint>

#include "system/windows_file_calls.h"

namespace torvak::sys {

std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    // The first call only measures and the second fills. The length is passed, so no terminator is
    // counted: the two bytes C3 A9 give n = 1. A failed measurement gives an empty string.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

void* openForWriting(const std::string& path, unsigned long disposition) {
    return windowsFileCalls().createFile(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, disposition,
                                         FILE_ATTRIBUTE_NORMAL);
}

bool appendToFile(void* h, std::string_view text, std::string& error, bool durable) {
    // A distance of zero from FILE_END is the end itself, wherever the handle stood before.
    LARGE_INTEGER end{};
    if (!::SetFilePointerEx(h, end, nullptr, FILE_END)) {
        error = errorText(::GetLastError());
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // At most 64 KiB go out per call: 150000 bytes take 65536, 65536 and 18928 when each write
        // is complete. A short write advances by put alone, and the rest is tried again.
        DWORD chunk = left > 0x10000 ? 0x10000 : static_cast<DWORD>(left);
        DWORD put = 0;
        if (!windowsFileCalls().writeFile(h, p, chunk, &put)) {
            error = errorText(::GetLastError());
            return false;
        }
        // A write that succeeds with no bytes would otherwise repeat this loop for ever.
        if (put == 0) {
            error = "nothing could be written";
            return false;
        }
        p += put;
        left -= put;
    }
    // Without durable the flush is never called; with it, a failed flush fails the append although
    // the bytes were written.
    if (!durable || windowsFileCalls().flushFileBuffers(h)) return true;
    error = errorText(::GetLastError());
    return false;
}

bool writeToConsole(void* handle, std::string_view text, std::string& error) {
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, which is how a console is told apart.
    if (!::GetConsoleMode(handle, &mode)) return false;
    const std::wstring wide = widen(std::string(text));
    const wchar_t* p = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
        DWORD chunk = left > 0x4000 ? 0x4000 : static_cast<DWORD>(left);
        DWORD put = 0;
        if (!::WriteConsoleW(handle, p, chunk, &put, nullptr)) {
            error = errorText(::GetLastError());
            // Still true: the handle is a console, and the failure is told by error alone.
            return true;
        }
        if (put == 0) {
            error = "nothing could be written";
            return true;
        }
        p += put;
        left -= put;
    }
    return true;
}

void* handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

std::string errorText(unsigned long error) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER Windows stores the address of its own buffer in text, hence the cast of
    // &text; the buffer is copied, then released with LocalFree. IGNORE_INSERTS leaves
    // placeholders such as %1 as they are, since no arguments are passed.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string said = n > 0 && text != nullptr ? std::string(text, n) : std::string();
    if (text != nullptr) ::LocalFree(text);
    // Takes off the line end and full stop: "Access is denied.\r\n" becomes "Access is denied".
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ' || said.back() == '.'))
        said.pop_back();
    return said.empty() ? "error " + std::to_string(error) : said;
}

std::string lastErrorText() { return errorText(::GetLastError()); }

long long valueOfHandle(void* handle) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(handle)); }

void* handleOfValue(long long value) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value)); }

}  // namespace torvak::sys
