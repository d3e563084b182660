#include "console/piped_console.h"

#include <windows.h>

#include "console/windows_text.h"

namespace citadel {

namespace {

// The folder that holds the running citadel.exe, with its final backslash;
// empty when Windows cannot say.
std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
    std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return sys::narrow(path.substr(0, slash + 1));
}

}  // namespace

// The working directory's file, then the copy beside citadel.exe.
std::vector<std::string> worldFilePlaces() {
    std::vector<std::string> places{"zelkdata.txt"};
    std::string folder = programFolder();
    if (!folder.empty()) places.push_back(folder + "zelkdata.txt");
    return places;
}

}  // namespace citadel
