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
#include <utility>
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

// Where a journal's text comes from, a piece at a time and in order: a
// file read in pieces, the page's storage a value at a time, a text in
// memory. A journal is read as it is played back, so that going on with a
// long game holds a piece of it at a time, never the whole.
class TextSource {
public:
    enum class Got {
        more,        // bytes were added to the end of to
        end,         // the text has ended
        damaged,     // the store's own form of the text fails from here on (a piece missing): why
        unreadable,  // the text cannot be read on (a disk's fault): why
    };
    virtual ~TextSource() = default;
    virtual Got more(std::string& to, std::string& why) = 0;
};

// A text in memory, handed on in pieces; it outlives the source.
class TextInMemory : public TextSource {
public:
    explicit TextInMemory(std::string_view text) : text_(text) {}
    Got more(std::string& to, std::string& why) override;

private:
    std::string_view text_;
};

// Records to play back, one at a time: a journal as it is read (Reader),
// the records of a reading (RecordsOf).
class RecordSource {
public:
    // Why the records stopped: their end, a journal refused from there on
    // (a line damaged before the last, a line that holds no record, a
    // store's piece missing), or a text that cannot be read on.
    enum class Stop { end, refused, unreadable };
    virtual ~RecordSource() = default;
    // The next record, to be taken before the next call; none once they
    // have stopped.
    virtual Record* next() = 0;
    // Why they stopped, and the words for it (none at the end).
    virtual Stop stop() const = 0;
    virtual const std::string& fault() const = 0;
};

// A journal read as the rules above say, as it is wanted: its header at
// once, then a record at each call, holding a piece of the text and a line
// of it, never more. A line longer than any record (lineBytes) is damaged
// as a line whose check fails is.
class Reader : public RecordSource {
public:
    static constexpr std::size_t lineBytes = 64 * 1024;

    // The header read from text, which outlives the reader.
    explicit Reader(TextSource& text);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // None for an empty text, or one refused (refused()).
    const std::optional<Header>& header() const { return header_; }
    Record* next() override;
    Stop stop() const override { return stop_; }
    const std::string& fault() const override { return fault_; }
    bool refused() const { return stop_ == Stop::refused; }

    // Whether the text has been read to its stop; then, whether it held
    // more than its whole records: a last line cut short or unchecked.
    bool ended() const { return ended_; }
    bool cutShort() const { return cut_; }
    // The bytes of the header and of the records read so far: what follows
    // them at the end was a last line cut short or unchecked, and an
    // append must begin here.
    std::uint64_t wholeBytes() const { return whole_; }
    // The number of the last line read (the header is line 1).
    std::size_t lineNumber() const { return number_; }

private:
    enum class Line { whole, cut, none };
    Line takeLine(std::string_view& line);
    bool fill();
    bool atEnd();
    void stopWith(Stop stop, std::string fault);
    void finish();

    TextSource& text_;
    std::string buffer_;           // a piece of the text: what is not read yet from at_ on
    std::size_t at_ = 0;           // where the next line begins in buffer_
    std::size_t lineEnd_ = 0;      // where the line taken ends in buffer_, its line end included
    std::uint64_t passed_ = 0;     // the bytes of the text before buffer_
    bool textEnded_ = false;       // the source has no more
    std::optional<Header> header_;
    Record record_;
    std::size_t number_ = 0;
    std::uint64_t whole_ = 0;
    bool ended_ = false;
    bool cut_ = false;
    Stop stop_ = Stop::end;
    std::string fault_;
};

// The records of a reading, for a playback: a copy of them.
class RecordsOf : public RecordSource {
public:
    explicit RecordsOf(std::vector<Record> records) : records_(std::move(records)) {}
    Record* next() override {
        if (taken_ == records_.size()) return nullptr;
        record_ = records_[taken_++];
        return &record_;
    }
    Stop stop() const override { return Stop::end; }
    const std::string& fault() const override { return none_; }

private:
    std::vector<Record> records_;
    std::size_t taken_ = 0;
    Record record_;
    std::string none_;
};

// A journal read whole: its header and every record.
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

// Read a journal whole, as the rules above say (a Reader to its end).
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
