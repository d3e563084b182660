// One line read at a time by an interactive console, whatever its keys come
// from: the decoder for a console that gets a terminal's bytes, the editor,
// the history of the run's command lines, and the one loop that reads a
// line from a console's keys (a terminal's, a Windows console's, the
// page's).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"

namespace torvak {

// Keys that come no further apart than this are one burst (a paste that
// the terminal does not mark comes so, in many reads), and the refused
// keys of one burst ring one bell.
inline constexpr long long burstGapMs = 100;

// What the line loop waits for: keys, as long as it takes; the rest of a
// key's sequence after an ESC, as long as its bytes may lag behind it (the
// port's escape wait); or, once a bell rang, more of the same burst, as
// long as burstGapMs.
enum class KeyWait { keys, escape, burst };

// What an interactive console's keys bring the line loop at each wake.
struct KeyBatch {
    std::string bytes;          // bytes as a terminal sends them, for the key decoder
    std::vector<EditKey> keys;  // keys that a console's key events gave, after the bytes
    bool redraw = false;        // the screen may have lost the line: draw prompt and line again
    bool lateEscape = false;    // an escape wait passed with no byte: the ESC was the Escape key alone
    bool lull = false;          // a wait with a limit passed with no byte: a burst is over
    bool ended = false;         // nothing more will come: the input has ended
    // After a change of the screen's width: the cursor's column as the
    // screen reports it (from 0; the width while it waits to wrap), when it
    // said. It tells where the screen has put the prompt's row.
    std::optional<std::size_t> cursorColumn;
};

// An interactive console's side of the line loop: its keys and its way to
// wait for them, its screen's width, and its screen.
class KeySource {
public:
    virtual ~KeySource() = default;
    // Wait until something comes, and hand it over: keys, a redraw, the end
    // of the input, or nothing at all when the screen's width may have
    // changed. A wait for the rest of a sequence (the last byte was an ESC
    // that may begin one) or for more of a burst has a limit (see KeyWait),
    // and says lull when nothing came in it, and after an ESC lateEscape
    // too. line is the line as typed so far.
    virtual KeyBatch awaitKeys(KeyWait wait, std::string_view line) = 0;
    // The screen's width in columns now; 0 when nothing says.
    virtual std::size_t columns() = 0;
    // Put the bytes that show the line on the screen, at once.
    virtual void show(std::string_view bytes) = 0;
    // The bytes that came after the Enter that ended the line: keys typed
    // ahead, for what follows.
    virtual void keep(std::string_view rest) = 0;
    // What the screen showed above the prompt's row since it was last
    // cleared, so that Ctrl-L can draw the whole screen again; nothing where
    // the console keeps no such text (Ctrl-L then draws prompt and line).
    virtual std::optional<std::string> screenAbove() { return std::nullopt; }
};

// The console does the reading, the waiting and the writing; this does
// what the keys mean.
class EditedLineInput {
public:
    // Start a new, empty line for use: a command line's Up and Down walk the
    // history, an answer has none. The line follows prompt, which begins a
    // row, on a screen width columns wide (0: the editor's default).
    void begin(LineUse use, std::string_view prompt = {}, std::size_t width = 0);

    // One byte from a terminal: the outcome of the keys that it completes
    // (goOn while it completes none; bell when one of them was refused). The
    // bytes that show their effect are appended to screen; it is for the
    // caller to ring.
    LineEditor::Outcome feed(unsigned char byte, std::string& screen);
    // One key, as feed above.
    LineEditor::Outcome feed(const EditKey& key, std::string& screen);

    // The line is done (an outcome of done): it goes into the history when
    // it is a command.
    const std::string& finish();
    // A command line typed in an earlier run, into the history.
    void remember(std::string_view line) { history_.add(line); }

    // Read one line from keys, after prompt, the text that the cursor's row
    // shows: keys are fed until Enter, the echo is shown after every batch,
    // and a change of the screen's width draws prompt and line again at the
    // new width. Refused keys ring one bell for their burst, however many
    // batches bring it: a paste too long for the line rings once, marked
    // or not (a marked paste is one burst to its end mark). The line, or
    // nothing when the input ended (Ctrl-D on an empty line, or the keys'
    // end).
    std::optional<std::string> read(LineUse use, std::string_view prompt, KeySource& keys);

    // The line so far, and the cursor in it (a byte offset).
    const std::string& line() const { return editor_.line(); }
    std::size_t cursor() const { return editor_.cursor(); }
    // The bytes that draw prompt and line again (see LineEditor::redraw).
    std::string redraw() { return editor_.redraw(); }
    // The screen is now width columns wide (see LineEditor::resize).
    std::string resize(std::size_t width, std::optional<std::size_t> reportedColumn = std::nullopt) {
        return editor_.resize(width, reportedColumn);
    }
    std::size_t width() const { return editor_.width(); }
    // The bytes that take the cursor below the line (see LineEditor::leave).
    std::string leave() const { return editor_.leave(); }

    // The decoder's lone-Escape handling (see KeyDecoder).
    bool afterEscape() const { return decoder_.afterEscape(); }
    bool pasting() const { return decoder_.pasting(); }
    void escapeAlone() { decoder_.escapeAlone(); }
    // Forget any partly read key or paste: the bytes after it were thrown
    // away.
    void forgetPartialKey() { decoder_.reset(); }

private:
    KeyDecoder decoder_;
    LineEditor editor_;
    History history_;
    LineUse use_ = LineUse::command;
};

// What a screen shows since its last clear once text is written after
// shown, what it showed before; at most about screenKeptBytes of it, from the
// start of a line.
inline constexpr std::size_t screenKeptBytes = 64 * 1024;
std::string screenAfter(std::string_view shown, std::string_view text);

// The text that a console's cursor row shows once text is written after
// row, the text that it showed before: what follows the last line end or
// screen clear, if any.
std::string rowAfter(std::string_view row, std::string_view text);

}  // namespace torvak
