// Where the world file is looked for, and how its faults are worded: the
// same on every platform.
#include "system/world_finder.h"

#include "console/shown_text.h"

namespace citadel {

std::string faultReason(const FileRead& read) {
    switch (read.fault) {
        case FileFault::none: return {};
        case FileFault::missing: return "no such file";
        case FileFault::isDirectory: return "is a directory";
        case FileFault::notRegular: return "is not a regular file";
        case FileFault::permissionDenied: return "permission denied";
        case FileFault::danglingLink: return "is a dangling link";
        case FileFault::linkLoop: return "too many levels of symbolic links";
        case FileFault::unreadable: break;
    }
    return read.detail.empty() ? "cannot be read" : "cannot be read (" + read.detail + ")";
}

std::string joinPath(std::string_view folder, std::string_view relative) {
    std::string path(folder);
    const bool backslashes = folder.find('\\') != std::string_view::npos && folder.find('/') == std::string_view::npos;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += backslashes ? '\\' : '/';
    path += relative;
    return path;
}

std::vector<std::string> shippedWorldPlaces(std::string_view folder, std::string_view relativeDataDir) {
    if (folder.empty()) return {};
    if (relativeDataDir.empty()) return {joinPath(folder, "zelkdata.txt")};
    return {joinPath(joinPath(folder, relativeDataDir), "zelkdata.txt"), joinPath(folder, "zelkdata.txt")};
}

namespace {

// The outcome of reading one place: found, a fault, or nothing there.
WorldFile fromRead(const std::string& place, FileRead read) {
    WorldFile world;
    world.name = place;
    if (read.fault == FileFault::none) {
        world.found = true;
        world.contents = std::move(read.contents);
    } else if (read.fault != FileFault::missing) {
        world.fault = faultReason(read);
    }
    return world;
}

}  // namespace

WorldFile findWorldFile(const std::optional<std::string>& given, const std::vector<std::string>& shippedPlaces) {
    if (given) {
        FileRead read = readRegularFile(*given, maxWorldFileBytes);
        WorldFile world = fromRead(*given, std::move(read));
        if (!world.found && world.fault.empty()) world.fault = "no such file";
        world.looked = shownName(*given);
        return world;
    }
    std::vector<std::string> places{"zelkdata.txt"};
    places.insert(places.end(), shippedPlaces.begin(), shippedPlaces.end());
    std::string looked;
    for (const std::string& place : places) {
        if (!looked.empty()) looked += ", ";
        looked += shownName(place);
        WorldFile world = fromRead(place, readRegularFile(place, maxWorldFileBytes));
        if (world.found || !world.fault.empty()) {
            world.looked = looked;
            return world;
        }
    }
    WorldFile none;
    none.looked = looked;
    return none;
}

WorldFile findWorldFile(const std::optional<std::string>& given) {
    if (given) return findWorldFile(given, {});
    return findWorldFile(given, shippedWorldPlaces(programFolder(), CITADEL_RELATIVE_DATADIR));
}

}  // namespace citadel
