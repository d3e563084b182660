// console_screen OUT: the interactive console of a Windows console window on
// this process's console, and what the console's screen buffer then holds,
// written to the file OUT for program_under_wine.py: the first row once the
// console is made (the console was asked whether it draws the sequences,
// and a console that shows them must look as before), then, after a clear
// and three lines read (typed by the test), every row down to the cursor's,
// without the blanks at their ends, and the cursor's place.
#include <windows.h>

#include <fstream>
#include <string>

#include "system/windows_console.h"
#include "system/windows_text.h"

namespace {

// Row y of the screen buffer, in UTF-8, without its blanks at the end.
std::string row(HANDLE output, SHORT y, SHORT width) {
    std::wstring cells(static_cast<std::size_t>(width), L' ');
    DWORD got = 0;
    ::ReadConsoleOutputCharacterW(output, cells.data(), static_cast<DWORD>(width), COORD{0, y}, &got);
    cells.resize(got);
    while (!cells.empty() && cells.back() == L' ') cells.pop_back();
    return torvak::sys::narrow(cells);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ofstream out(argv[1], std::ios::binary);
    HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    try {
        torvak::WindowsConsole con;
        if (!::GetConsoleScreenBufferInfo(output, &info)) return 3;
        out << "made: [" << row(output, info.dwCursorPosition.Y, info.dwSize.X) << "] at " << info.dwCursorPosition.X
            << "\n";
        con.write("before the clear\n");
        con.clearScreen();
        for (const char* prompt : {"What? ", "Again? ", "Long? "}) {
            con.write(prompt);
            const std::string line = con.readLine();
            con.write("[" + line + "]\n");
        }
        con.flush();
    } catch (const torvak::ProgramEnd&) {
        return 4;
    }
    if (!::GetConsoleScreenBufferInfo(output, &info)) return 3;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) out << row(output, y, info.dwSize.X) << "\n";
    out << "cursor " << info.dwCursorPosition.X << "," << info.dwCursorPosition.Y << "\n";
    return 0;
}
