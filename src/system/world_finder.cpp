// Where the world file is looked for, and how its faults are worded: the
// same on every platform.
#include "system/world_finder.h"

#include <algorithm>

#include "console/shown_text.h"

namespace torvak {

std::string faultReason(const FileRead& read) {
    switch (read.fault) {
        case FileFault::none: return {};
        case FileFault::missing: return "no such file";
        case FileFault::isDirectory: return "is a directory";
        case FileFault::notRegular: return "is not a regular file";
        case FileFault::permissionDenied: return "permission denied";
        case FileFault::danglingLink: return "is a dangling link";
        case FileFault::linkLoop: return "too many levels of symbolic links";
        // Leaves the switch so that the line below can add the detail, when there is one.
        case FileFault::unreadable: break;
    }
    return read.detail.empty() ? "cannot be read" : "cannot be read (" + read.detail + ")";
}

std::string joinPath(std::string_view folder, std::string_view relative) {
    std::string path(folder);
    // A folder with backslashes and no slash keeps its style: "C:\games" gives "C:\games\x", while
    // a mixed path gets '/'. An empty folder adds no separator, so the result stays relative.
    const bool backslashes = folder.find('\\') != std::string_view::npos && folder.find('/') == std::string_view::npos;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += backslashes ? '\\' : '/';
    path += relative;
    return path;
}

// Works on the text alone and never looks at the disk, so a link in the path is not followed:
// "/usr/bin/../share" becomes "/usr/share".
std::string withoutDotSteps(std::string_view path) {
    // The separator as joinPath writes it: '\\' only in a path without '/'.
    const char separator =
        path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos ? '\\' : '/';
    // All leading separators form the root, so a network path keeps its two backslashes. A path
    // that is empty or only separators returns unchanged.
    std::size_t rootEnd = path.find_first_not_of(separator);
    if (rootEnd == std::string_view::npos) return std::string(path);
    const std::string_view root = path.substr(0, rootEnd);
    // The steps are views into path and copy nothing until the result is joined.
    std::vector<std::string_view> steps;
    std::size_t leadingUps = 0;  // ".." steps that stay at the start of a relative path
    for (std::size_t at = rootEnd; at <= path.size();) {
        std::size_t end = std::min(path.find(separator, at), path.size());
        std::string_view step = path.substr(at, end - at);
        at = end + 1;
        if (step.empty() || step == ".") continue;
        if (step != "..") {
            // Only a named step can be cancelled. In "../a/../../b" the first ".." is kept, the
            // second removes "a", and the third is kept too, giving "../../b".
            steps.push_back(step);
        } else if (steps.size() > leadingUps && !steps.back().ends_with(':')) {  // never above a drive "C:"
            // When neither branch applies, the ".." is dropped: "/../a" becomes "/a" and "C:\..\a"
            // becomes "C:\a".
            steps.pop_back();
        } else if (root.empty() && steps.size() == leadingUps) {
            steps.push_back(step);
            ++leadingUps;
        }
    }
    std::string out(root);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) out += separator;
        out += steps[i];
    }
    // A relative path whose steps all cancel, such as "a/..", means the current folder.
    return out.empty() ? "." : out;
}

// The data directory comes before the program's own folder: "/opt/bin" with "../share" gives
// "/opt/share/zelkdata.txt", then "/opt/bin/zelkdata.txt".
std::vector<std::string> shippedWorldPlaces(std::string_view folder, std::string_view relativeDataDir) {
    if (folder.empty()) return {};
    std::string beside = withoutDotSteps(joinPath(folder, "zelkdata.txt"));
    if (relativeDataDir.empty()) return {beside};
    return {withoutDotSteps(joinPath(joinPath(folder, relativeDataDir), "zelkdata.txt")), beside};
}

namespace {

// The file at one place, read one byte past what is kept, to see whether
// it is longer.
FileRead readWorldPlace(const std::string& place) { return readRegularFile(place, maxWorldFileBytes + 1); }

// The outcome of reading one place: found, a fault, or nothing there.
WorldFile fromRead(const std::string& place, FileRead read) {
    WorldFile world;
    world.name = place;
    if (read.fault == FileFault::none) {
        world.found = true;
        world.contents = std::move(read.contents);
        // The extra byte asked for shows up here: a file of exactly maxWorldFileBytes is not cut,
        // one byte more is, and the surplus is dropped.
        world.cut = world.contents.size() > maxWorldFileBytes;
        if (world.cut) world.contents.resize(maxWorldFileBytes);
    } else if (read.fault != FileFault::missing) {
        // A missing file sets neither found nor fault, which is how findWorldFile knows to try the
        // next place.
        world.fault = faultReason(read);
    }
    return world;
}

}  // namespace

WorldFile findWorldFile(const std::optional<std::string>& given, const std::vector<std::string>& shippedPlaces) {
    if (given) {
        WorldFile world = fromRead(*given, readWorldPlace(*given));
        // A given path has no fallback, so a missing file becomes a fault here instead of a reason
        // to search on.
        if (!world.found && world.fault.empty()) world.fault = "no such file";
        world.looked = shownName(*given);
        return world;
    }
    // The bare name is relative to the current directory, so a file there wins over the shipped
    // ones.
    std::vector<std::string> places{"zelkdata.txt"};
    places.insert(places.end(), shippedPlaces.begin(), shippedPlaces.end());
    std::string looked;
    for (const std::string& place : places) {
        if (!looked.empty()) looked += ", ";
        looked += shownName(place);
        WorldFile world = fromRead(place, readWorldPlace(place));
        // A fault ends the search as a find does, so a file that exists but cannot be read is
        // reported and not passed over for a later one. looked then names the places up to this
        // one.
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
    // With a given path the program's folder is never asked for.
    if (given) return findWorldFile(given, {});
    return findWorldFile(given, shippedWorldPlaces(programFolder(), TORVAK_RELATIVE_DATADIR));
}

}  // namespace torvak
