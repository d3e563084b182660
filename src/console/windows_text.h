// Text between the game's UTF-8 strings and the wide strings of the Windows
// interface (file names).
#pragma once

#include <string>

namespace citadel::sys {

std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

}  // namespace citadel::sys
