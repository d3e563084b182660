// What the console's Windows files share: text between the game's UTF-8
// strings and the wide strings of the Windows interface (file names), and
// the Windows handle behind a C runtime descriptor.
#pragma once

#include <string>

namespace citadel::sys {

std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

// The handle (a HANDLE) behind descriptor fd; INVALID_HANDLE_VALUE for none.
void* handleOf(int fd);

// What Windows says about an error (a GetLastError code), in one line; its
// number when it says nothing.
std::string errorText(unsigned long error);

}  // namespace citadel::sys
