/*
 * Turns a journal's header and records into checked lines and reads them back, and computes the
 * digests that name a world file. Writing goes from headerLine or recordLine through checked, with
 * free text passed through escaped first. Reading goes the other way, from a TextSource through
 * fill and takeLine to bodyOf, then to headerOf or recordOf. Reader's constructor takes the
 * header, and next then takes one line a call. They share buffer_ and the offset at_ into it, and
 * passed_ + at_ is the place in the whole text. Views into buffer_ hold only until fill or finish
 * runs.
 */
#include "console/journal.h"

#include <algorithm>
#include <array>

namespace torvak::journal {

namespace {

constexpr std::string_view magic = "torvak-journal";
constexpr std::size_t checkDigits = 8;
constexpr char hexDigits[] = "0123456789abcdef";

// The table of the reflected polynomial 0xedb88320, one entry a byte.
constexpr std::array<std::uint32_t, 256> crcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::string hex(std::uint64_t value, std::size_t digits) {
    std::string out(digits, '0');
    for (std::size_t i = digits; i-- > 0; value >>= 4) out[i] = hexDigits[value & 0xf];
    return out;
}

// Lowercase hexadecimal digits alone, exactly as hex writes them.
std::optional<std::uint64_t> fromHex(std::string_view text) {
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

// A decimal number as written: digits alone, no leading zero, at most
// 4294967295.
std::optional<std::uint32_t> fromDecimal(std::string_view text) {
    // Ten digits at most keep the sum far below the 64-bit limit, so 4294967296 is still computed
    // rightly and then refused by the range test. A lone 0 passes.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::string checked(std::string body) {
    std::string check = hex(crc32(body), checkDigits);
    body += ' ';
    body += check;
    body += '\n';
    return body;
}

// The body of a line that ends in its check, or none when the check is not
// there or does not hold.
std::optional<std::string_view> bodyOf(std::string_view line) {
    // The length test comes first, as the index beside it would wrap below zero on a shorter line.
    // A line of just a space and the digits 00000000 passes with an empty body, which headerOf and
    // recordOf then turn down.
    if (line.size() < checkDigits + 1 || line[line.size() - checkDigits - 1] != ' ') return std::nullopt;
    std::string_view body = line.substr(0, line.size() - checkDigits - 1);
    std::optional<std::uint64_t> check = fromHex(line.substr(line.size() - checkDigits));
    if (!check || *check != crc32(body)) return std::nullopt;
    return body;
}

// The first word of text, and what follows its space: none when no space
// follows.
struct Words {
    std::string_view first;
    std::optional<std::string_view> rest;
};

// Cuts at the first space alone, so rest keeps any further spaces of a name or a line. An empty
// rest differs from none: "wait " has the first, "wait" the second.
Words split(std::string_view text) {
    std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return {text, std::nullopt};
    return {text.substr(0, space), text.substr(space + 1)};
}

constexpr std::string_view useNames[] = {"command", "answer"};

std::string_view useName(LineUse use) { return useNames[use == LineUse::command ? 0 : 1]; }

// What a header's body says: the header, or none and the fault.
std::optional<Header> headerOf(std::string_view body, std::string& fault) {
    Words magicWord = split(body);
    if (magicWord.first != magic) {
        fault = "it is not a torvak journal";
        return std::nullopt;
    }
    // A missing word becomes an empty one, so a body that stops early fails a comparison below.
    // The version is judged before the rest, so that another version's header is reported as such,
    // whatever follows it.
    Words version = split(magicWord.rest.value_or(""));
    if (version.first != std::to_string(formatVersion)) {
        fault = "it is of version " + std::string(version.first) + ", and this torvak reads version " +
                std::to_string(formatVersion);
        return std::nullopt;
    }
    Words seeds = split(version.rest.value_or(""));
    if (seeds.first == "seeds" && seeds.rest) {
        Header header;
        if (*seeds.rest == "clock") return header;
        header.firstSeed = fromDecimal(*seeds.rest);
        // A seed that does not parse leaves firstSeed empty, which would mean the clock, so it
        // must be tested before the header is returned.
        if (header.firstSeed) return header;
    }
    fault = "its header is damaged";
    return std::nullopt;
}

// The record a body holds, or none when it holds none.
std::optional<Record> recordOf(std::string_view body) {
    const Words kind = split(body);
    if (!kind.rest) {
        if (kind.first == "wait") return Record::ofWait();
        return std::nullopt;
    }
    if (kind.first == "seed") {
        if (std::optional<std::uint32_t> seed = fromDecimal(*kind.rest)) return Record::ofSeed(*seed);
    } else if (kind.first == "world") {
        const Words digest = split(*kind.rest);
        std::optional<std::uint64_t> value = digest.first.size() == 16 ? fromHex(digest.first) : std::nullopt;
        std::optional<std::string> name = digest.rest ? unescaped(*digest.rest) : std::nullopt;
        if (value && name && !name->empty()) return Record::ofWorld(*value, std::move(*name));
    } else if (kind.first == "key") {
        std::optional<std::string> key = unescaped(*kind.rest);
        // The size is counted after unescaping: \x1b is four characters in the line and one key.
        if (key && key->size() == 1) return Record::ofKey((*key)[0]);
    } else if (kind.first == "line") {
        const Words use = split(*kind.rest);
        std::optional<std::string> line = use.rest ? unescaped(*use.rest) : std::nullopt;
        for (LineUse u : {LineUse::command, LineUse::answer}) {
            if (use.first == useName(u) && line && line->size() <= maxLineLength) {
                return Record::ofLine(std::move(*line), u);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

bool isAnswer(Kind kind) { return kind == Kind::wait || kind == Kind::key || kind == Kind::line; }

std::string_view wanted(Kind kind, LineUse use) {
    switch (kind) {
        case Kind::seed: return "an adventure's seed";
        case Kind::world: return "the world file";
        case Kind::wait: return "a key wait";
        case Kind::key: return "a key";
        case Kind::line: break;
    }
    return use == LineUse::command ? "a command line" : "an answer line";
}

std::string headerLine(const Header& header) {
    return checked(std::string(magic) + " " + std::to_string(formatVersion) + " seeds " +
                   (header.firstSeed ? std::to_string(*header.firstSeed) : std::string("clock")));
}

// Nothing is tested here. A key of two bytes, an empty world name or a line over maxLineLength
// would get a check that holds, yet recordOf turns it down, and Reader then refuses the whole
// journal.
std::string recordLine(const Record& record) {
    switch (record.kind) {
        case Kind::seed: return checked("seed " + std::to_string(record.seed));
        case Kind::world: return checked("world " + hex(record.digest, 16) + " " + escaped(record.text));
        case Kind::wait: return checked("wait");
        case Kind::key: return checked("key " + escaped(record.text));
        case Kind::line: break;
    }
    return checked("line " + std::string(useName(record.use)) + " " + escaped(record.text));
}

TextSource::Got TextInMemory::more(std::string& to, std::string&) {
    constexpr std::size_t pieceBytes = 64 * 1024;
    if (text_.empty()) return Got::end;
    const std::string_view piece = text_.substr(0, pieceBytes);
    to.append(piece);
    text_.remove_prefix(piece.size());
    return Got::more;
}

Reader::Reader(TextSource& text) : text_(text) {
    std::string_view line;
    const Line got = takeLine(line);
    if (got == Line::none) {
        if (stop_ == Stop::end) finish();  // an empty text: no game
        return;
    }
    number_ = 1;
    // A header without its line end is refused even if its check would hold; only a last record
    // line may be cut.
    std::optional<std::string_view> body = got == Line::whole ? bodyOf(line) : std::nullopt;
    if (!body) {
        stopWith(Stop::refused, "its header is damaged");
        return;
    }
    std::string fault;
    header_ = headerOf(*body, fault);
    if (!header_) {
        stopWith(Stop::refused, fault);
        return;
    }
    at_ = lineEnd_;
    whole_ = passed_ + at_;
}

Record* Reader::next() {
    if (ended_) return nullptr;
    std::string_view line;
    const Line got = takeLine(line);
    if (got == Line::none) {
        finish();
        return nullptr;
    }
    ++number_;
    // A line without its line end gives no body even when its check would hold, since text
    // appended after it would run into the same line.
    std::optional<std::string_view> body = got == Line::whole ? bodyOf(line) : std::nullopt;
    std::optional<Record> record = body ? recordOf(*body) : std::nullopt;
    if (body && !record) {
        stopWith(Stop::refused, "line " + std::to_string(number_) + " holds no record this torvak knows");
        return nullptr;
    }
    // The line is stepped over before atEnd looks for anything behind it. whole_ stays where it
    // was unless the line proves good.
    at_ = lineEnd_;
    if (!body) {
        // The last line, cut short or unchecked, is no record; before the
        // last, the journal is refused.
        if (atEnd()) {
            // Set after atEnd has run, because looking further may meet a failing source; stop_
            // then holds that reason and the journal is not called cut short.
            cut_ = stop_ == Stop::end;
            finish();
        } else {
            stopWith(Stop::refused, "line " + std::to_string(number_) + " is damaged");
        }
        return nullptr;
    }
    whole_ = passed_ + at_;
    record_ = std::move(*record);
    return &record_;
}

// The next line from at_: whole with its line end, cut when the text ends
// before one (or when it is longer than any record), none when the text
// ends where the line would begin or the source fails.
Reader::Line Reader::takeLine(std::string_view& line) {
    std::size_t searched = 0;  // the bytes after at_ that hold no line end
    for (;;) {
        const std::size_t end = buffer_.find('\n', at_ + searched);
        // The offsets count from at_, so searched still holds after fill has moved the unread
        // bytes to the front. A line may have at most 65535 bytes before its line end; a longer
        // one goes to the loop below.
        if (end != std::string::npos && end - at_ < lineBytes) {
            lineEnd_ = end + 1;
            line = std::string_view(buffer_).substr(at_, end - at_);
            return Line::whole;
        }
        if (end != std::string::npos || buffer_.size() - at_ >= lineBytes) break;
        searched = buffer_.size() - at_;
        if (!fill()) {
            if (stop_ != Stop::end || at_ == buffer_.size()) return Line::none;
            lineEnd_ = buffer_.size();
            line = std::string_view(buffer_).substr(at_);
            return Line::cut;
        }
    }
    // Longer than any line that the game writes: read no more of it than
    // its end.
    for (;;) {
        const std::size_t end = buffer_.find('\n', at_);
        if (end != std::string::npos) {
            lineEnd_ = end + 1;
            break;
        }
        at_ = buffer_.size();
        if (!fill()) {
            if (stop_ != Stop::end) return Line::none;
            lineEnd_ = at_;
            break;
        }
    }
    // Given as cut, the line gets no body: the constructor refuses it as a header, and next
    // refuses it or, when it is the last, drops it.
    line = {};
    return Line::cut;
}

// More of the text after what is read, the rest let go; false when there
// is no more, or the source fails (the reader stops).
bool Reader::fill() {
    if (textEnded_) return false;
    // What leaves the buffer is added to passed_, so passed_ + at_ names the same byte before and
    // after: 0 + 100 becomes 100 + 0.
    if (at_ > 0) {
        buffer_.erase(0, at_);
        passed_ += at_;
        // at_ may be past lineEnd_ while a long line is skipped, so the smaller is taken off to
        // keep the difference from wrapping.
        lineEnd_ -= std::min(lineEnd_, at_);
        at_ = 0;
    }
    std::string why;
    switch (text_.more(buffer_, why)) {
        case TextSource::Got::more: return true;
        case TextSource::Got::end: break;
        case TextSource::Got::damaged: stopWith(Stop::refused, why); break;
        case TextSource::Got::unreadable: stopWith(Stop::unreadable, why); break;
    }
    textEnded_ = true;
    return false;
}

// Whether nothing follows at_.
bool Reader::atEnd() {
    while (at_ == buffer_.size()) {
        if (!fill()) return true;
    }
    return false;
}

void Reader::stopWith(Stop stop, std::string fault) {
    if (stop_ != Stop::end) return;
    stop_ = stop;
    fault_ = std::move(fault);
    finish();
}

void Reader::finish() {
    ended_ = true;
    textEnded_ = true;
    // The swap gives the memory back, which clear need not do. The offsets go to zero with it, as
    // they index the buffer, while whole_, number_ and header_ stay for the caller to ask.
    std::string().swap(buffer_);
    at_ = 0;
    lineEnd_ = 0;
}

Reading read(std::string_view text) {
    TextInMemory source(text);
    Reader reader(source);
    Reading reading;
    reading.header = reader.header();
    while (Record* record = reader.next()) reading.records.push_back(std::move(*record));
    if (reader.stop() != RecordSource::Stop::end) {
        reading.fault = reader.fault();
        // A refused journal gives back none of what was read before the fault, and wholeBytes
        // stays 0, so no part of it passes for a journal.
        reading.header.reset();
        reading.records.clear();
        return reading;
    }
    reading.wholeBytes = static_cast<std::size_t>(reader.wholeBytes());
    return reading;
}

std::optional<Record> recordIn(std::string_view line) {
    std::optional<std::string_view> body = bodyOf(line);
    if (!body) return std::nullopt;
    return recordOf(*body);
}

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xffffffffu;
    for (char b : bytes) c = crcTable[(c ^ static_cast<unsigned char>(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::uint64_t worldDigest(std::string_view contents) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (char b : contents) {
        // The cast matters: where char is signed, a byte of 0x80 or more would extend its sign and
        // flip the upper 56 bits too. The multiplication wraps at 64 bits, as FNV-1a wants.
        h ^= static_cast<unsigned char>(b);
        h *= 0x100000001b3u;
    }
    return h;
}

std::uint64_t worldLinesDigest(std::string_view contents) {
    std::uint64_t h = 0xcbf29ce484222325u;
    const auto add = [&h](char b) {
        h ^= static_cast<unsigned char>(b);
        h *= 0x100000001b3u;
    };
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // Only the CR right before an LF is left out: x CR CR LF is hashed as x CR LF.
        if (contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') continue;
        add(contents[i]);
    }
    // Gives the last line its missing end, so "a" with and without an LF agree. An empty file gets
    // none and keeps the starting value, apart from a file of one empty line.
    if (!contents.empty() && contents.back() != '\n') add('\n');
    return h;
}

bool sameWorld(std::uint64_t recorded, std::string_view contents) {
    return recorded == worldLinesDigest(contents) || recorded == worldDigest(contents);
}

std::string escaped(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\\') {
            out += "\\\\";
        } else if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += hexDigits[b >> 4];
            out += hexDigits[b & 0xf];
        }
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b >= 0x7f) return std::nullopt;
        if (b != '\\') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else {
            // \xHH, for a byte that is never written as itself.
            if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
            std::optional<std::uint64_t> byte = fromHex(text.substr(i + 2, 2));
            // Each byte has one spelling: \x41 is refused because A is written as itself, and \x5c
            // because the backslash is doubled.
            if (!byte || (*byte >= 0x20 && *byte < 0x7f)) return std::nullopt;
            out += static_cast<char>(*byte);
            i += 3;
        }
    }
    return out;
}

}  // namespace torvak::journal
