// Finding and reading the world file on this system: a regular file read up
// to a limit, with the reason when it cannot be, and the folder of the
// running program, beside which the shipped world is installed.
//
// readRegularFile and programFolder belong to each platform's own file
// (world_finder_posix.cpp, world_finder_windows.cpp); the rest is shared by
// both. The web page reads no file: its world is built into it
// (shippedWorld in web_page.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/world_file.h"

namespace torvak {

// Why a file could not be read.
enum class FileFault {
    none,              // read
    missing,           // nothing of that name
    isDirectory,       // a folder
    notRegular,        // a FIFO, a device, a socket: never opened, so never waited on
    permissionDenied,  // the file, or a folder on its way, may not be read
    danglingLink,      // a symbolic link to nothing
    linkLoop,          // symbolic links that lead round in a circle (or too far)
    unreadable,        // any other failure; detail holds the system's words
};

struct FileRead {
    FileFault fault = FileFault::none;
    std::string contents;  // the first bytes of the file, up to the limit
    std::string detail;    // for FileFault::unreadable: what the system said
};

// Read the file at path, when it is a regular file (or a link to one), up to
// limit bytes; what lies beyond is not read. Only a regular file is ever
// opened for reading, so the call cannot block on a FIFO or a device.
FileRead readRegularFile(const std::string& path, std::size_t limit);

// The folder that holds the running program's executable, without a
// trailing separator; empty when the system cannot say.
std::string programFolder();

// The reason of a fault as the game words it: "is a directory", ...
std::string faultReason(const FileRead& read);

// folder and a relative path joined by '/', which every platform accepts,
// or by '\' when the folder is written with backslashes alone (a Windows
// folder, shown to the player as Windows writes it); an empty folder gives
// the relative path alone.
std::string joinPath(std::string_view folder, std::string_view relative);

// path without its "." and ".." steps, worked out from the text alone: each
// ".." takes away the step before it, and a ".." at the root is dropped;
// the ".." steps at the start of a relative path stay. Sound only for a
// path whose folders are no symbolic links, as the running program's
// folder is.
std::string withoutDotSteps(std::string_view path);

// Whether a program in folder was started from inside an archive: a file
// manager that runs a program straight out of a zip file unpacks that
// program alone into a temporary folder of its own, without the files
// beside it. Each one names that folder in its own way: Windows' Explorer
// "Temp1_NAME.zip", 7-Zip "7zO...", WinRAR "Rar$EX..." (any letter case).
bool startedFromArchive(std::string_view folder);

// The advice of a world file that was not found, for a program in such a
// folder.
inline constexpr std::string_view extractFirst =
    "The game was started from inside a zip file, without the files beside it: extract the whole folder "
    "first, then start the game from there.";

// The places where the shipped world may stand, for a program in folder:
// the data folder of the install layout (relativeDataDir from the program's
// folder), then the program's own folder, where a build puts it. When the
// data folder is the program's own (relativeDataDir empty), that one place.
std::vector<std::string> shippedWorldPlaces(std::string_view folder, std::string_view relativeDataDir);

// The world file to play: the given file when there is one; otherwise
// zelkdata.txt in the working directory, and only when there is nothing of
// that name there, the first of the shipped places that holds one. A file
// that exists but cannot be read is reported, never passed over.
WorldFile findWorldFile(const std::optional<std::string>& given, const std::vector<std::string>& shippedPlaces);

// The same for this program, with the shipped places beside it; when none
// is found and the program was started from inside an archive, the advice
// to extract it first.
WorldFile findWorldFile(const std::optional<std::string>& given);

}  // namespace torvak
