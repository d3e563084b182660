// The keys of a line being typed, and how they are read from the bytes that
// a terminal sends. It does no input or output of its own, so a terminal, a
// browser terminal (which sends the same byte sequences) and a console that
// gets key events (with its own key codes, but the same control characters)
// can all use it.
//
// The keys (bytes as a VT100/xterm terminal sends them):
//
//   key                      bytes                     EditKey::Kind
//   printable character      0x20-0x7e, or one whole   text
//                            UTF-8 character (U+00A0
//                            and above)
//   Left / Right, Ctrl-B /   ESC [ D / ESC [ C,        left / right
//   Ctrl-F                   ESC O D / ESC O C,
//                            0x02 / 0x06
//   Ctrl-Left / Ctrl-Right,  ESC [ 1 ; 5 D / C,        wordLeft / wordRight
//   Alt-B / Alt-F            ESC [ 5 D / C, ESC O d /
//                            c, ESC b / ESC f
//   Up / Down, Ctrl-P /      ESC [ A / ESC [ B,        up / down
//   Ctrl-N                   ESC O A / ESC O B,
//                            0x10 / 0x0e
//   Home, Ctrl-A             ESC [ H, ESC O H,         home
//                            ESC [ 1 ~, ESC [ 7 ~, 0x01
//   End, Ctrl-E              ESC [ F, ESC O F,         end
//                            ESC [ 4 ~, ESC [ 8 ~, 0x05
//   Backspace                0x7f, 0x08 (Ctrl-H)       backspace
//   Delete                   ESC [ 3 ~                 del
//   Enter                    0x0d, 0x0a (a 0x0a right  enter
//                            after a 0x0d belongs to
//                            the same Enter)
//   Ctrl-U                   0x15                      killToStart
//   Ctrl-K                   0x0b                      killToEnd
//   Ctrl-W                   0x17                      killWord
//   Alt-D                    ESC d                     killWordAfter
//   Ctrl-Y                   0x19                      yank
//   Ctrl-L                   0x0c                      redrawLine
//   Ctrl-D                   0x04                      endOrDelete
//   anything else            other control bytes,      ignored
//                            every other CSI (ESC [ ...
//                            final byte) and SS3
//                            (ESC O x) sequence:
//                            function keys, Page Up,
//                            Insert; ESC and any other
//                            key (Alt combinations); a
//                            lone ESC; bytes that are
//                            not valid UTF-8; the C1
//                            controls U+0080-U+009F
//
// The same keys with Shift, Alt or Ctrl held send parameters (ESC [ 1 ; 2 C
// is Shift-Right, ESC [ 3 ; 3 ~ Alt-Delete): but for Ctrl-Left and
// Ctrl-Right they are ignored like every other combination.
//
// A paste that the terminal marks (ESC [ 2 0 0 ~ before it, ESC [ 2 0 1 ~
// after it, once asked to with pasteMarksOn) is typed text and nothing
// else: its printable characters are text keys, a line end is Enter (a
// carriage return and line feed are one), and every other control byte in
// it is no key, an ESC included (the bytes after an ESC that does not begin
// the end mark are text again), so that no arrow or Ctrl key inside a
// paste acts, and a paste of several lines ends the line at its first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvak {

struct EditKey {
    enum class Kind {
        text,
        left,
        right,
        home,
        end,
        up,
        down,
        backspace,
        del,
        enter,
        killToStart,
        killToEnd,
        killWord,
        killWordAfter,
        wordLeft,
        wordRight,
        yank,
        redrawLine,
        endOrDelete,
        ignored,
    };
    Kind kind = Kind::ignored;
    std::string text;  // for text: the bytes of one whole character

    static EditKey of(Kind k) { return EditKey{k, {}}; }
    static EditKey character(std::string bytes) { return EditKey{Kind::text, std::move(bytes)}; }
    bool operator==(const EditKey&) const = default;
};

// The key of a control character (0x00-0x1f, 0x7f) as the table above
// gives it: Ctrl-A, Ctrl-B, Ctrl-D, Ctrl-E, Ctrl-F, Backspace, Enter (0x0d),
// Ctrl-K, Ctrl-L, Ctrl-N, Ctrl-P, Ctrl-U, Ctrl-W, Ctrl-Y; ignored for every
// other character.
EditKey::Kind controlKeyKind(unsigned char character);

// The key of the final letter of a cursor key's sequence (ESC [ x or
// ESC O x): A to D the arrows, H Home, F End; ignored for every other
// letter.
EditKey::Kind cursorKeyKind(unsigned char letter);

// The key of a letter typed with Alt held (ESC and the letter): b, f, d the
// word keys; ignored for every other one.
EditKey::Kind altKeyKind(unsigned char letter);

// What a terminal is asked to mark its pastes with from now on, and to
// mark them no more.
inline constexpr std::string_view pasteMarksOn = "\x1b[?2004h";
inline constexpr std::string_view pasteMarksOff = "\x1b[?2004l";

// Turns the bytes a terminal sends into keys, one byte at a time; a key
// whose bytes arrive in several reads comes out with its last byte.
class KeyDecoder {
public:
    // The key that this byte completes, if any. Bytes inside a sequence or a
    // character give nothing. A byte may complete more than one key (in a
    // paste, the byte after an ESC's bytes that were no end mark): the
    // others come from next().
    std::optional<EditKey> feed(unsigned char byte);
    // The next key that the last byte fed completed, if any more.
    std::optional<EditKey> next();

    // Whether the bytes now are those of a marked paste.
    bool pasting() const { return pasting_; }

    // Whether the last byte was an ESC that may still begin a sequence. A
    // lone Escape key sends just that byte, so a console that sees no more
    // bytes shortly after it calls escapeAlone().
    bool afterEscape() const { return state_ == State::escape; }
    // No byte followed the ESC: it was the Escape key alone (ignored). Does
    // nothing when the decoder is not afterEscape().
    void escapeAlone();

    // Forget any partly read key and any paste under way (the bytes after
    // it were thrown away).
    void reset();

    // The parameter bytes kept of a sequence; the rest of a longer one is
    // read and dropped, so a sequence without end takes no more memory.
    static constexpr std::size_t maxParameterBytes = 16;
    // The bytes kept of a partly read key, at most maxParameterBytes.
    std::size_t heldBytes() const { return params_.size() + utf8_.size(); }

private:
    // pasteEnd: after an ESC in a paste, the bytes of the end mark so far
    // are in params_.
    enum class State { ground, escape, csi, ss3, utf8, pasteEnd };

    std::optional<EditKey> step(unsigned char byte);
    std::optional<EditKey> ground(unsigned char byte);
    std::optional<EditKey> pasted(unsigned char byte);
    // A printable byte is a key, and a character's lead begins one: whether
    // byte is either, and the key it gives (none while a character is
    // begun).
    bool text(unsigned char byte, std::optional<EditKey>& key);
    std::optional<EditKey> finishCsi(unsigned char final);
    std::optional<EditKey> finished(EditKey key);
    // Forget a partly read key, but not a paste under way.
    void restart();

    State state_ = State::ground;
    bool pasting_ = false;    // between a paste's marks
    std::string queued_;      // bytes fed and not yet decoded: those a false end mark held
    bool alt_ = false;        // the key being read follows an ESC: swallow it, but for the Alt keys
    bool afterCr_ = false;    // the last key was an Enter sent as 0x0d
    std::string params_;      // parameter bytes of a CSI or SS3 sequence
    std::string utf8_;        // bytes so far of a multi-byte character
    std::size_t utf8Need_ = 0;  // how many bytes that character has
};

}  // namespace torvak
