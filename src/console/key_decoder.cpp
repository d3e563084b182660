#include "console/key_decoder.h"

#include "console/utf8.h"

namespace torvak {

namespace {

using Kind = EditKey::Kind;

constexpr unsigned char esc = 0x1b;

// What follows the ESC that ends a paste.
constexpr std::string_view pasteEndMark = "[201~";

struct KeyOf {
    unsigned char code;
    Kind kind;
};

// The control keys, by the character they send.
constexpr KeyOf controlKeys[] = {
    {0x01, Kind::home},         // Ctrl-A
    {0x02, Kind::left},         // Ctrl-B
    {0x04, Kind::endOrDelete},  // Ctrl-D
    {0x05, Kind::end},          // Ctrl-E
    {0x06, Kind::right},        // Ctrl-F
    {0x08, Kind::backspace},    // Ctrl-H, Backspace on some keyboards
    {0x0b, Kind::killToEnd},    // Ctrl-K
    {0x0c, Kind::redrawLine},   // Ctrl-L
    {0x0d, Kind::enter},        // Enter
    {0x0e, Kind::down},         // Ctrl-N
    {0x10, Kind::up},           // Ctrl-P
    {0x15, Kind::killToStart},  // Ctrl-U
    {0x17, Kind::killWord},     // Ctrl-W
    {0x19, Kind::yank},         // Ctrl-Y
    {0x7f, Kind::backspace},    // Backspace
};

// The letters typed with Alt held that are keys, and rxvt's Ctrl-Left and
// Ctrl-Right (ESC O d, ESC O c).
constexpr KeyOf altKeys[] = {{'b', Kind::wordLeft}, {'f', Kind::wordRight}, {'d', Kind::killWordAfter}};
constexpr KeyOf controlArrows[] = {{'d', Kind::wordLeft}, {'c', Kind::wordRight}};

// The cursor keys, by the last letter of their sequence.
constexpr KeyOf cursorKeys[] = {
    {'A', Kind::up}, {'B', Kind::down}, {'C', Kind::right}, {'D', Kind::left}, {'H', Kind::home}, {'F', Kind::end},
};

template <std::size_t N>
Kind lookUp(const KeyOf (&table)[N], unsigned char code) {
    for (const KeyOf& k : table)
        if (k.code == code) return k.kind;
    return Kind::ignored;
}

}  // namespace

Kind controlKeyKind(unsigned char character) { return lookUp(controlKeys, character); }

Kind cursorKeyKind(unsigned char letter) { return lookUp(cursorKeys, letter); }

Kind altKeyKind(unsigned char letter) { return lookUp(altKeys, letter); }

std::optional<EditKey> KeyDecoder::finished(EditKey key) {
    state_ = State::ground;
    params_.clear();
    utf8_.clear();
    bool swallow = alt_;
    alt_ = false;
    afterCr_ = false;
    if (swallow) return EditKey::of(Kind::ignored);
    return key;
}

void KeyDecoder::restart() {
    state_ = State::ground;
    alt_ = false;
    afterCr_ = false;
    params_.clear();
    utf8_.clear();
    utf8Need_ = 0;
}

void KeyDecoder::reset() {
    restart();
    pasting_ = false;
    queued_.clear();
}

void KeyDecoder::escapeAlone() {
    if (state_ != State::escape) return;
    state_ = State::ground;
    alt_ = false;
}

std::optional<EditKey> KeyDecoder::feed(unsigned char byte) {
    queued_ += static_cast<char>(byte);
    return next();
}

std::optional<EditKey> KeyDecoder::next() {
    while (!queued_.empty()) {
        const unsigned char byte = static_cast<unsigned char>(queued_.front());
        queued_.erase(0, 1);
        if (std::optional<EditKey> key = step(byte)) return key;
    }
    return std::nullopt;
}

std::optional<EditKey> KeyDecoder::step(unsigned char byte) {
    switch (state_) {
        case State::ground:
            return ground(byte);

        case State::escape:
            if (byte == '[') {
                state_ = State::csi;
                return std::nullopt;
            }
            if (byte == 'O') {
                state_ = State::ss3;
                return std::nullopt;
            }
            if (byte == esc) {
                // The first ESC was the Escape key alone; this one begins
                // something new.
                return std::nullopt;
            }
            // ESC and a key: Alt and that key, swallowed once it is whole,
            // but for the Alt keys of the editor.
            state_ = State::ground;
            if (altKeyKind(byte) != Kind::ignored) return finished(EditKey::of(altKeyKind(byte)));
            alt_ = true;
            return ground(byte);

        case State::csi:
        case State::ss3:
            if (byte >= 0x20 && byte <= 0x3f) {  // parameter and intermediate bytes
                // Only the first few are kept: a longer sequence is no
                // editing key, and what it holds does not matter.
                if (params_.size() < maxParameterBytes) params_ += static_cast<char>(byte);
                return std::nullopt;
            }
            if (byte >= 0x40 && byte <= 0x7e) {
                if (state_ == State::csi) return finishCsi(byte);
                Kind k = cursorKeyKind(byte);
                if (k == Kind::ignored) k = lookUp(controlArrows, byte);
                return finished(EditKey::of(k));
            }
            // Not part of any sequence: the sequence is dropped and the byte
            // is a key of its own.
            restart();
            return ground(byte);

        case State::utf8:
            if (!utf8::continuation(byte)) {
                // A character cut short: dropped, and the byte starts afresh.
                bool swallow = alt_;
                restart();
                alt_ = swallow;
                return ground(byte);
            }
            // The second byte of some leads has a narrower range (no overlong
            // forms, no surrogates, nothing past U+10FFFF), and the C1
            // controls are no characters to type.
            if (utf8_.size() == 1) {
                unsigned char lead = static_cast<unsigned char>(utf8_[0]);
                if (!utf8::secondFits(lead, byte) || utf8::c1Control(lead, byte)) {
                    return finished(EditKey::of(Kind::ignored));
                }
            }
            utf8_ += static_cast<char>(byte);
            if (utf8_.size() < utf8Need_) return std::nullopt;
            return finished(EditKey::character(utf8_));

        case State::pasteEnd:
            if (byte == pasteEndMark[params_.size()]) {
                params_ += static_cast<char>(byte);
                if (params_.size() < pasteEndMark.size()) return std::nullopt;
                restart();
                pasting_ = false;
                return std::nullopt;
            }
            // No end mark: the ESC was no key, and the bytes after it are
            // the paste's own, this one too.
            queued_.insert(0, params_ + static_cast<char>(byte));
            restart();
            return std::nullopt;
    }
    return std::nullopt;
}

// In a paste: text, a line end, and an ESC that may begin its end mark;
// every other byte is no key. A line end ends the line as Enter does (a
// carriage return and line feed are one), so that a paste of several lines
// gives its first line, as the page and a Windows console give it, and
// never the lines run together; what follows it is typed ahead.
std::optional<EditKey> KeyDecoder::pasted(unsigned char byte) {
    std::optional<EditKey> key;
    if (byte == esc) {
        state_ = State::pasteEnd;
    } else if (byte == '\n' && afterCr_) {
        afterCr_ = false;
    } else if (byte == '\r' || byte == '\n') {
        key = finished(EditKey::of(Kind::enter));
        afterCr_ = byte == '\r';
    } else {
        afterCr_ = false;
        text(byte, key);
    }
    return key;
}

bool KeyDecoder::text(unsigned char byte, std::optional<EditKey>& key) {
    if (byte >= 0x20 && byte < 0x7f) {
        key = finished(EditKey::character(std::string(1, static_cast<char>(byte))));
        return true;
    }
    const std::size_t length = utf8::leadLength(byte);
    if (length <= 1) return false;
    state_ = State::utf8;
    utf8_.assign(1, static_cast<char>(byte));
    utf8Need_ = length;
    key.reset();
    return true;
}

std::optional<EditKey> KeyDecoder::ground(unsigned char byte) {
    if (pasting_) return pasted(byte);
    if (byte == '\n' && afterCr_ && !alt_) {
        afterCr_ = false;  // the line feed of a carriage return and line feed
        return std::nullopt;
    }
    if (std::optional<EditKey> key; text(byte, key)) return key;
    if (byte == esc) {
        state_ = State::escape;
        afterCr_ = false;
        return std::nullopt;
    }
    if (byte == '\r') {
        std::optional<EditKey> key = finished(EditKey::of(Kind::enter));
        afterCr_ = key->kind == Kind::enter;
        return key;
    }
    if (byte == '\n') return finished(EditKey::of(Kind::enter));
    // The control keys; other control bytes, stray or invalid UTF-8 bytes
    // are ignored.
    return finished(EditKey::of(controlKeyKind(byte)));
}

std::optional<EditKey> KeyDecoder::finishCsi(unsigned char final) {
    // A key with modifiers (ESC [ 1 ; 3 D is Alt-Left) carries parameters;
    // only the bare sequences are editing keys, and Ctrl-Left and
    // Ctrl-Right (ESC [ 1 ; 5 D, or ESC [ 5 D).
    if (final == '~' && params_ == "200") {
        restart();
        pasting_ = true;
        return std::nullopt;
    }
    bool plain = params_.empty();
    if ((params_ == "1;5" || params_ == "5") && (final == 'D' || final == 'C'))
        return finished(EditKey::of(final == 'D' ? Kind::wordLeft : Kind::wordRight));
    if (final != '~') return finished(EditKey::of(plain ? cursorKeyKind(final) : Kind::ignored));
    Kind k = Kind::ignored;
    if (params_ == "1" || params_ == "7") k = Kind::home;
    else if (params_ == "4" || params_ == "8") k = Kind::end;
    else if (params_ == "3") k = Kind::del;
    return finished(EditKey::of(k));
}

}  // namespace torvak
