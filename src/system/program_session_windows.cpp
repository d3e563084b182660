// The run on Windows: the command line from the system in UTF-16, and the
// console window that the program may own.
#include "system/program_session.h"

#include <windows.h>

#include <shellapi.h>

#include "system/windows_text.h"

namespace torvak {

std::vector<std::string> argumentsOfCommandLine(const std::wstring& commandLine) {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(commandLine.c_str(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(sys::narrow(wide[i]));
    ::LocalFree(wide);
    // "torvak /?" asks for the help, as it does of Windows' own programs.
    if (arguments.size() >= 2 && arguments[1] == "/?") arguments[1] = "--help";
    return arguments;
}

// main's argv holds the command line in the ANSI code page, which cannot
// name every file; the system keeps it in UTF-16. argv serves only when
// Windows cannot split its own.
std::vector<std::string> systemArguments(int argc, char* argv[]) {
    std::vector<std::string> arguments = argumentsOfCommandLine(::GetCommandLineW());
    if (arguments.empty()) arguments.assign(argv, argv + argc);
    return arguments;
}

// Windows has no signal for a write: a closed pipe is a write fault.
void setWriteSignals() {}

// The statuses as a Command Prompt (%ERRORLEVEL%) and PowerShell
// ($LASTEXITCODE) show them: Ctrl-C and Ctrl-Break end a program with
// 0xC000013A.
const std::string_view helpClosingText =
    "In a console window the game is kept as it is played, in %LOCALAPPDATA%\\torvak,\n"
    "and the next start on the same world file goes on where it stopped (--new\n"
    "starts afresh). There, a line that begins with / is the program's: /undo takes\n"
    "the last command back, /save saves the place, /help lists the others.\n"
    "\n"
    "Exit status: 0 when input ends, 1 after escaping from the castle, 2 when the\n"
    "game cannot start or standard input cannot be read, 3 when the output cannot\n"
    "be written (a full disk, a closed pipe), -1073741510 (0xC000013A) when Ctrl-C\n"
    "or Ctrl-Break ends the program; --check gives 0 for a clean world, 1 when it\n"
    "reports something, 2 when the file cannot be read.\n";

// A window of its own has this process alone attached: a shell that started
// the game shares its window, and no window at all gives none.
bool takeOwnWindow() {
    DWORD processes[2];
    if (::GetConsoleProcessList(processes, 2) != 1) return false;
    ::SetConsoleTitleW(L"Citadel Torvak");
    return true;
}

namespace {

// Keys that are only held with others: pressed alone, they close nothing.
bool onlyHeld(WORD virtualKey) {
    switch (virtualKey) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return true;
        default:
            return false;
    }
}

HANDLE openConsole(const wchar_t* name) {
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
}

// Whether a key event closes the window: a key going down that carries a
// character (Wine's terminal console gives a letter no virtual key code),
// or any other key but those held with others.
bool closesTheWindow(const KEY_EVENT_RECORD& key) {
    return key.bKeyDown && (key.uChar.UnicodeChar != 0 || !onlyHeld(key.wVirtualKeyCode));
}

}  // namespace

// On the window itself, whatever standard input and output are: the
// question on a line of its own, keys typed before it thrown away, then one
// key press. The console's input mode is put back after it.
void askBeforeClosing() {
    HANDLE input = openConsole(L"CONIN$");
    HANDLE output = openConsole(L"CONOUT$");
    DWORD mode = 0;
    if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE && ::GetConsoleMode(input, &mode)) {
        std::wstring text;
        CONSOLE_SCREEN_BUFFER_INFO screen;
        if (!::GetConsoleScreenBufferInfo(output, &screen) || screen.dwCursorPosition.X != 0) text = L"\n";
        text += sys::widen(std::string(closingQuestion));
        DWORD written = 0;
        ::WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        ::SetConsoleMode(input, ENABLE_PROCESSED_INPUT);
        ::FlushConsoleInputBuffer(input);
        for (;;) {
            INPUT_RECORD r;
            DWORD n = 0;
            if (!::ReadConsoleInputW(input, &r, 1, &n) || n == 0) break;
            if (r.EventType == KEY_EVENT && closesTheWindow(r.Event.KeyEvent)) break;
        }
        ::SetConsoleMode(input, mode);
    }
    if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
}

}  // namespace torvak
