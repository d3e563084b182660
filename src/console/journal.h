// A game's journal: everything that makes a game the one it is, one record
// a line. A game is fully determined by the seed of each adventure, the
// world file read at each adventure and the answers the player gave (the
// key waits that passed, the keys and the lines the prompts took; keys
// thrown away at a prompt are no answers), so a journal of them, played
// back, is the same game, byte for byte. The session writes it (session.h);
// the program keeps it for a game at the terminal and writes it for
// --record, and --replay shows one.
//
// The format is plain ASCII text, the same on every platform, and versioned
// (doc/journal.md says it all). Each line is a body, a space, and the
// CRC-32 of the body in eight lowercase hexadecimal digits:
//
//   torvak-journal 1 seeds 24      the header: the version, and how the
//   torvak-journal 1 seeds clock   adventures are seeded (from 24, 25, ...;
//                                  or by the calendar)
//   seed 1700000000                an adventure's seed
//   world 5f0c3a11e6b2d4a8 NAME    the world file read for it: the digest of
//                                  its lines, where it was found
//   wait                           a key wait that passed
//   key K                          a key
//   line command TEXT              a command line
//   line answer TEXT               the answer to a question of a fight
//
// NAME, K and TEXT are bytes: printable ASCII as it is, but for the
// backslash, written \\, and every other byte as \xHH.
//
// A journal is written one record at a time, each one for good before the
// game acts on it, so a crash can only cut the last line short, or leave it
// whole but unchecked: such a last line is no record, and the reader gives
// the game up to the record before it. Anything else that does not check
// refuses the whole journal: a header that is not whole or not this
// format's, an unknown version, a line before the last that does not check,
// a record that checks but is not one of the above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace torvak::journal {

// The version of the format that this game writes and reads.
inline constexpr int formatVersion = 1;

// How a game's adventures are seeded: from a first seed on, one more for
// each adventure, or (none) by the calendar.
struct Header {
    std::optional<std::uint32_t> firstSeed;
    bool operator==(const Header&) const = default;
};

enum class Kind { seed, world, wait, key, line };

struct Record {
    Kind kind = Kind::wait;
    std::uint32_t seed = 0;          // seed: the adventure's seed
    std::uint64_t digest = 0;        // world: worldLinesDigest of its contents
    std::string text;                // world: where it was found; key: the key; line: the line
    LineUse use = LineUse::command;  // line: what it was for
    bool operator==(const Record&) const = default;

    static Record ofSeed(std::uint32_t seed) { return {Kind::seed, seed, 0, {}, LineUse::command}; }
    static Record ofWorld(std::uint64_t digest, std::string name) {
        return {Kind::world, 0, digest, std::move(name), LineUse::command};
    }
    static Record ofWait() { return {}; }
    static Record ofKey(char key) { return {Kind::key, 0, 0, std::string(1, key), LineUse::command}; }
    static Record ofLine(std::string line, LineUse use) { return {Kind::line, 0, 0, std::move(line), use}; }
};

// Whether a record is one of the player's answers (a key wait, a key, a
// line), not the game's own (a seed, a world).
bool isAnswer(Kind kind);

// What the game asks for when it wants a record of this kind (and use),
// for a message: "a key", "a command line", ...
std::string_view wanted(Kind kind, LineUse use = LineUse::command);

// The lines as written, with their checks and line ends.
std::string headerLine(const Header& header);
std::string recordLine(const Record& record);

struct Reading {
    std::optional<Header> header;  // none for an empty text
    std::vector<Record> records;
    // The bytes of the header and of the records read: what follows them
    // was a last line cut short or unchecked, and an append must begin here.
    std::size_t wholeBytes = 0;
    // Why the journal is refused; empty when it is not.
    std::string fault;
    bool refused() const { return !fault.empty(); }
};

// Read a journal as the rules above say.
Reading read(std::string_view text);

// The record that one line after the header holds (without its line end),
// or none when it holds none: a check that does not hold, or no record.
std::optional<Record> recordIn(std::string_view line);

// The CRC-32 of ISO-HDLC (zlib's, PNG's): the check of each line.
std::uint32_t crc32(std::string_view bytes);

// The 64-bit FNV-1a digest of bytes.
std::uint64_t worldDigest(std::string_view contents);

// A world file's identity in the journal: the digest of its lines as the
// game reads them, each ended by LF, so that the same world with CR LF line
// ends (as the Windows packages ship it) or without a last line end is the
// same world. A CR stands in a line only where no LF follows it, as the
// reader takes it.
std::uint64_t worldLinesDigest(std::string_view contents);

// Whether a world record's digest names the world of these contents: its
// lines' digest, or (in a journal written before the lines' digest, by a
// game that took the file's bytes for its identity) the digest of its
// bytes.
bool sameWorld(std::uint64_t recorded, std::string_view contents);

// Bytes in the journal's form of NAME, K and TEXT above, and back; the way
// back fails on anything that form never writes.
std::string escaped(std::string_view bytes);
std::optional<std::string> unescaped(std::string_view text);

}  // namespace torvak::journal
