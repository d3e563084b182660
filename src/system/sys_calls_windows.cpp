#include "system/sys_calls.h"

#include <windows.h>

#include "system/windows_text.h"

namespace torvak::sys {

// ReadFile on the handle. A read of nothing is the end of the input, as the
// C runtime takes it: the end of a file, a pipe whose writer has gone (which
// Wine reports that way for a pipe of the host), and a console's
// end-of-file (Ctrl-Z then Enter). A broken pipe ends it too; any other
// failure ends it with Windows' words for it. A console read that Ctrl-C
// broke off is read again: the Ctrl-C handler is ending the program
// meanwhile.
std::size_t readSome(int fd, char* buf, std::size_t size, std::string* fault) {
    HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    DWORD want = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
    for (;;) {
        DWORD got = 0;
        ::SetLastError(ERROR_SUCCESS);
        if (!::ReadFile(h, buf, want, &got, nullptr)) {
            DWORD error = ::GetLastError();
            bool ended = error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_NO_DATA ||
                         error == ERROR_OPERATION_ABORTED;
            if (fault != nullptr && !ended) *fault = errorText(error);
            return 0;
        }
        if (got > 0) return got;
        if (::GetLastError() != ERROR_OPERATION_ABORTED) return 0;
        ::Sleep(10);
    }
}

// WriteFile until every byte is out (a console window takes the text as
// UTF-16); a failure stops it with Windows' words for it.
std::string writeAll(int fd, std::string_view text) {
    HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return text.empty() ? std::string() : errorText(ERROR_INVALID_HANDLE);
    std::string error;
    if (writeToConsole(h, text, error)) return error;
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        DWORD chunk = left > 0x10000 ? 0x10000 : static_cast<DWORD>(left);
        DWORD put = 0;
        if (!::WriteFile(h, p, chunk, &put, nullptr)) return errorText(::GetLastError());
        if (put == 0) return "nothing could be written";
        p += put;
        left -= put;
    }
    return {};
}

// The Ctrl handler runs on a thread of its own, where writeAll may run.
void writeFromHandler(int fd, const char* data, std::size_t size) { (void)writeAll(fd, std::string_view(data, size)); }

// The performance counter, converted without overflow.
std::int64_t monotonicNs() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<std::int64_t>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    const std::int64_t count = c.QuadPart;
    return count / frequency * 1000000000 + count % frequency * 1000000000 / frequency;
}

// Sleep for what is left, rounded up to whole milliseconds, until the
// deadline has passed: Sleep may wake a little early or late, never busy.
void sleepUntilNs(std::int64_t deadlineNs) {
    for (;;) {
        std::int64_t left = deadlineNs - monotonicNs();
        if (left <= 0) return;
        ::Sleep(static_cast<DWORD>((left + 999999) / 1000000));
    }
}

// A console that went away ends the reads (see readSome); its writes are
// not told apart.
bool terminalGone(int) { return false; }

// A console handle is the Windows terminal: it has a console mode.
bool isTerminal(int fd) {
    DWORD mode = 0;
    HANDLE h = handleOf(fd);
    return h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

// The screen buffer's width: where the console wraps its lines.
std::size_t screenColumns(int fd) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(h, &info) || info.dwSize.X <= 0) return 0;
    return static_cast<std::size_t>(info.dwSize.X);
}

}  // namespace torvak::sys
