// What the console's Windows files share: text between the game's UTF-8
// strings and the wide strings of the Windows interface (file names), and
// the Windows handle behind a C runtime descriptor.
#pragma once

#include <string>
#include <string_view>

namespace torvak::sys {

std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

// The handle (a HANDLE) behind descriptor fd; INVALID_HANDLE_VALUE for none.
void* handleOf(int fd);

// When handle is a console window: writes the UTF-8 text to it as UTF-16,
// which shows every character whatever the console's code page, and says
// true, with error set to Windows' words for a write that failed (empty when
// all went out). False, with nothing written, for any other handle.
bool writeToConsole(void* handle, std::string_view text, std::string& error);

// What Windows says about an error (a GetLastError code), in one line; its
// number when it says nothing.
std::string errorText(unsigned long error);

}  // namespace torvak::sys
