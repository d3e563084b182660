/*
 * Keeps one game per world file in a journal on disk and takes it up again at the next start. The
 * constructor names the journal, locks it, reads it and settles the state; from then on keep()
 * writes records until remove() or a failure stops it. An open file_ means that records are
 * appended to the journal in place, while a closed one makes keep() gather them in pending_ for a
 * new file. Each change also renews the notice prepared for when the game stops.
 */
#include "system/kept_game.h"

#include <cstddef>

#include "console/shown_text.h"
#include "system/leaving_notice.h"
#include "system/world_finder.h"

namespace torvak {

namespace {

// Far beyond any game a person plays (an answer takes some 30 bytes); a
// larger file is no journal of this game's.
constexpr std::size_t maxJournalBytes = 64 * 1024 * 1024;

// Counted in bytes of the world file's name; with the dash, eight digits and ".journal" a name
// comes to 57 bytes at most.
constexpr std::size_t maxNameBytes = 40;

// Plain ASCII ranges, so the answer does not hang on the locale; a UTF-8 letter of two bytes
// becomes two underscores.
bool plainNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

}  // namespace

std::string keptGameName(std::string_view fullPath) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0: the whole path is the base
    // name.
    std::string_view base = fullPath.substr(fullPath.find_last_of("/\\") + 1);
    std::string name;
    for (char c : base.substr(0, maxNameBytes)) name += plainNameByte(c) ? c : '_';
    constexpr char digits[] = "0123456789abcdef";
    const std::uint64_t digest = journal::worldDigest(fullPath);
    name += '-';
    // The low 32 bits of the digest, highest four first: shifts 28, 24, down to 0 give eight
    // digits.
    for (int shift = 28; shift >= 0; shift -= 4) name += digits[(digest >> shift) & 0xf];
    return name + ".journal";
}

std::string asideName(const std::string& path, int attempt) {
    std::string name = path + ".damaged";
    if (attempt > 1) name += '-' + std::to_string(attempt);
    return name;
}

KeptGame::KeptGame(const std::string& worldPath, bool afresh, const journal::Header& header)
    : header_(journal::headerLine(header)) {
    std::string fault;
    const std::string folder = stateFolder(fault);
    if (folder.empty()) {
        cannotKeep(fault);
        return;
    }
    path_ = joinPath(folder, keptGameName(worldPath));
    // Locked before it is read, so that no other running game appends between the reading and the
    // cut that appendTo may make.
    switch (lock_.take(path_, fault)) {
        case LockOutcome::taken: break;
        case LockOutcome::busy: state_ = State::busy; return;
        case LockOutcome::failed: cannotKeep(shownName(path_) + ": " + fault); return;
    }
    // No file is no game, as an empty one is.
    FileRead read = readRegularFile(path_, maxJournalBytes + 1);
    if (read.fault != FileFault::none && read.fault != FileFault::missing) {
        cannotKeep(shownName(path_) + ": " + faultReason(read));
        return;
    }
    text_ = std::move(read.contents);
    if (text_.size() > maxJournalBytes) {
        reading_.fault = "it is too large to be a journal";
    } else {
        reading_ = journal::read(text_);
    }
    if (reading_.refused()) {
        state_ = State::refused;
        fault_ = reading_.fault;
        return;
    }
    if (!reading_.header) return;
    // A game is kept: it goes on, or it stays until a new one replaces it.
    holds_ = true;
    prepareLeavingNotice(keptNotice(path_));
    // The state stays fresh and file_ closed, which sends the new game's records to pending_ and
    // leaves the old journal untouched.
    if (afresh) {
        replacing_ = true;
        return;
    }
    state_ = State::goesOn;
    // Anything after the last whole record is cut away, so that the next append does not run on
    // from a torn one. If this fails the state is still goesOn: the game read goes on, but
    // failed() stops further keeping.
    file_ = JournalFile::appendTo(path_, reading_.wholeBytes, fault);
    if (!file_.isOpen()) fail(shownName(path_) + ": " + fault);
}

void KeptGame::cannotKeep(std::string fault) {
    state_ = State::cannotKeep;
    fail(std::move(fault));
}

void KeptGame::fail(std::string fault) {
    failed_ = true;
    fault_ = std::move(fault);
    file_.close();
    pending_.clear();
    prepareLeavingNotice(unkeptNotice(fault_));
}

// A new game's journal is made whole in one piece with its first record,
// or with its first answer when it replaces a kept game; every record after
// that is appended.
void KeptGame::keep(std::string_view lines, bool answer) {
    if (failed()) return;
    std::string fault;
    if (file_.isOpen()) {
        if (!file_.append(lines, fault)) fail(shownName(path_) + ": " + fault);
        return;
    }
    pending_.append(lines);
    // Records before the first answer only gather here; leaving now loses them and not the kept
    // game.
    if (replacing_ && !answer) return;
    file_ = JournalFile::replace(path_, header_ + pending_, fault);
    pending_.clear();
    if (!file_.isOpen()) {
        fail(shownName(path_) + ": " + fault);
        return;
    }
    holds_ = true;
    prepareLeavingNotice(keptNotice(path_));
}

std::string KeptGame::moveAside() {
    // Closed first because Windows does not rename or delete a file while a handle that does not
    // share deletion is open on it.
    file_.close();
    std::string fault;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = asideName(path_, attempt);
        if (fileExists(aside)) continue;
        if (renameFile(path_, aside, fault)) return aside;
        break;
    }
    // An empty fault means that all 100 names were taken; a failed rename ends the loop at once
    // with its own words.
    fault_ = fault.empty() ? "every name for it is taken" : fault;
    return {};
}

bool KeptGame::remove() {
    prepareLeavingNotice({});
    if (!holds_) return true;
    holds_ = false;
    file_.close();
    std::string fault;
    if (removeFile(path_, fault)) return true;
    fault_ = shownName(path_) + ": " + fault;
    return false;
}

std::string keptNotice(const std::string& path) {
    return "torvak: the game is kept in " + shownName(path) +
           "\ntorvak: start torvak on the same world file to go on, or with --new to start afresh\n";
}

std::string unkeptNotice(const std::string& fault) { return "torvak: the game could not be kept: " + fault + "\n"; }

}  // namespace torvak
