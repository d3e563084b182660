// One line read at a time by an interactive console, whatever its keys come
// from: the decoder for a console that gets a terminal's bytes, the editor,
// and the history of the run's command lines.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"

namespace torvak {

// The console does the reading, the waiting and the writing; this does
// what the keys mean.
class EditedLineInput {
public:
    // Start a new, empty line for use: a command line's Up and Down walk the
    // history, an answer has none. The line follows a prompt of
    // promptColumns characters that begins a row, on a screen width columns
    // wide (0: the editor's default).
    void begin(LineUse use, std::size_t promptColumns = 0, std::size_t width = 0);

    // One byte from a terminal: the outcome of the key that it completes
    // (goOn while it completes none). The bytes that show the key's effect
    // are appended to screen, with a bell character for a refused key.
    LineEditor::Outcome feed(unsigned char byte, std::string& screen);
    // One key, as feed above.
    LineEditor::Outcome feed(const EditKey& key, std::string& screen);

    // The line is done (an outcome of done): it goes into the history when
    // it is a command.
    const std::string& finish();

    // The line so far.
    const std::string& line() const { return editor_.line(); }
    // The bytes that draw prompt and line again (see LineEditor::redraw).
    std::string redraw(std::string_view prompt) { return editor_.redraw(prompt); }
    // The screen is now width columns wide (see LineEditor::resize).
    std::string resize(std::size_t width, std::string_view prompt) { return editor_.resize(width, prompt); }
    std::size_t width() const { return editor_.width(); }

    // The decoder's lone-Escape handling (see KeyDecoder).
    bool afterEscape() const { return decoder_.afterEscape(); }
    void escapeAlone() { decoder_.escapeAlone(); }
    // Forget any partly read key: the bytes after it were thrown away.
    void forgetPartialKey() { decoder_.reset(); }

private:
    KeyDecoder decoder_;
    LineEditor editor_;
    History history_;
    LineUse use_ = LineUse::command;
};

// The text that a console's cursor row shows once text is written after
// row, the text that it showed before: what follows the last line end or
// screen clear, if any.
std::string rowAfter(std::string_view row, std::string_view text);

}  // namespace torvak
