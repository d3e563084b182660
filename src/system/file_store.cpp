/*
 * Makes the file names of journals and does the part of the store that needs no system call. A
 * store without a folder is turned away here with the fault it was built with, so lockFile and
 * writeFile are reached from here only with a folder.
 */
#include "system/file_store.h"

#include <cstdint>

#include "console/journal.h"
#include "system/world_finder.h"

namespace torvak {

namespace {

constexpr std::size_t maxNameBytes = 40;

bool plainNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

}  // namespace

// "/games/My World.dat" gives "My_World.dat-", eight hex digits and ".journal". The digits come
// from the whole path, so files of one name in different folders are told apart. An '@' becomes
// '_', which keeps the name distinct from those of saved places.
std::string keptGameName(std::string_view fullPath) {
    std::string_view base = fullPath.substr(fullPath.find_last_of("/\\") + 1);
    std::string name;
    for (char c : base.substr(0, maxNameBytes)) name += plainNameByte(c) ? c : '_';
    constexpr char digits[] = "0123456789abcdef";
    const std::uint64_t digest = journal::worldDigest(fullPath);
    name += '-';
    // The low 32 bits of the digest, highest digit first.
    for (int shift = 28; shift >= 0; shift -= 4) name += digits[(digest >> shift) & 0xf];
    return name + ".journal";
}

// Attempt 1 gives ".damaged", attempt 2 ".damaged-2".
std::string asideName(const std::string& name, int attempt) {
    std::string aside = name + ".damaged";
    if (attempt > 1) aside += '-' + std::to_string(attempt);
    return aside;
}

FileJournalStore::FileJournalStore(std::string folder, std::string fault)
    : folder_(std::move(folder)), fault_(std::move(fault)) {}

// The loop ends only if release takes the entry out of held_.
FileJournalStore::~FileJournalStore() {
    while (!held_.empty()) release(held_.begin()->first);
}

std::string FileJournalStore::where(const std::string& name) const {
    return folder_.empty() ? std::string() : joinPath(folder_, name);
}

// A store without a folder keeps nothing.
LockOutcome FileJournalStore::lock(const std::string& name, std::string& why) {
    if (folder_.empty()) {
        why = fault_;
        return LockOutcome::failed;
    }
    // An entry can be held without a lock (below 0); then the lock is still tried for.
    if (auto at = held_.find(name); at != held_.end() && at->second.lock >= 0) return LockOutcome::taken;
    return lockFile(name, why);
}

bool FileJournalStore::write(const std::string& name, std::string_view text, std::string& why) {
    return rewrite(name, 0, text, why);
}

bool FileJournalStore::rewrite(const std::string& name, std::uint64_t kept, std::string_view text, std::string& why) {
    if (folder_.empty()) {
        why = fault_;
        return false;
    }
    return writeFile(name, kept, text, why);
}

// Unqualified, the call would find this member and recurse without end.
std::string FileJournalStore::asideName(const std::string& name, int attempt) const {
    return torvak::asideName(name, attempt);
}

}  // namespace torvak
