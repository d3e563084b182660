// fuzz_keys: any bytes from a terminal, through the key decoder into the
// line editor with the history of the command lines, as a terminal's line
// read takes them. After every byte the line must stay what the game can
// take: within its limit in bytes, valid UTF-8 without a control character
// (C0, DEL or C1), with the cursor inside it and on a character's first
// byte; the history holds only such lines, within its limit; and the bytes
// the editor wrote, played on a model of a terminal that wraps at its last
// column, show exactly the prompt and the line, with the cursor on the cell
// after the cursor's character. Between a paste's marks every key is text
// or Enter.
//
// The input:
//   byte 1       bit 0: whether the first line is a command (0) or an answer
//                (1); each line after an Enter or Ctrl-D switches between
//                the two when bit 0 of the byte that ended it is set.
//                bits 1-2: the prompt, one of four, from none to one wider
//                than a narrow screen. bits 3-7: the screen's width, 10 to
//                134 columns
//   the rest     the bytes the terminal sends; a 0xff right after an ESC is
//                not sent but stands for the lull after a lone Escape key
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/line_editor.h"
#include "fuzz_console.h"
#include "support/model_screen.h"

namespace {

using namespace torvak;

bool continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// Whether text is valid UTF-8 holding no control character: printable
// ASCII and whole characters from U+00A0 on, no surrogate, no overlong form.
bool cleanText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0x20 && lead < 0x7f) {
            ++i;
            continue;
        }
        std::size_t need = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
        if (need == 0 || i + need > text.size()) return false;
        std::uint32_t code = lead & (0x7f >> need);
        for (std::size_t k = 1; k < need; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if (!continuation(c)) return false;
            code = code << 6 | (c & 0x3f);
        }
        constexpr std::uint32_t least[] = {0, 0, 0xa0, 0x800, 0x10000};  // no C1, no overlong form
        if (code < least[need] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += need;
    }
    return true;
}

void checkLine(const LineEditor& editor) {
    const std::string& line = editor.line();
    if (line.size() > maxLineLength) fuzz::fail("the line grew past its limit");
    if (!cleanText(line)) fuzz::fail("the line holds a control character or is not valid UTF-8");
    std::size_t cursor = editor.cursor();
    if (cursor > line.size()) fuzz::fail("the cursor is past the end of the line");
    if (!characterStarts(line, cursor)) fuzz::fail("the cursor is inside a character");
    if (!line.empty() && columnsOf(line.substr(0, nextCharacter(line, 0))) == 0)
        fuzz::fail("the line begins with a mark that stands on nothing");
    if (editor.cursorColumn() > columnsOf(line)) fuzz::fail("the cursor's column is past the line");
}

// The prompts a line can follow: none, the game's own, and one that wraps on
// a narrow screen.
constexpr std::string_view prompts[] = {"", "? ", "What do you want to do? ",
                                        "Which two attributes will you pit against the monster's? "};

std::string withoutTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The screen after one key: exactly the prompt and the line as they show
// when written out plainly, and the cursor on the cell of its character
// (on the row after the line once the line is done). The plain writing is
// played once, up to the cursor's character and then on: the model plays
// bytes one after the other, so stopping at a character's first byte and
// going on leaves it as one play of the whole would.
void checkScreen(const testing::ModelScreen& screen, std::string_view prompt, const LineEditor& editor,
                 bool done) {
    const std::size_t width = screen.width();
    const std::string& line = editor.line();
    const std::size_t cursor = done ? line.size() : editor.cursor();
    testing::ModelScreen all(width);
    all.play(std::string(prompt) + line.substr(0, cursor));
    std::size_t row = all.row(), col = all.col();
    const bool waiting = all.pending();
    all.play(std::string_view(line).substr(cursor));
    const std::string shown = all.joined();
    if (screen.joined() != shown || shown != withoutTrailingBlanks(std::string(prompt) + line)) {
        fuzz::fail("the screen does not show the prompt and the line");
    }
    if (screen.pending()) fuzz::fail("the cursor was left waiting to wrap");
    if (done) {
        if (screen.row() != all.row() + 1 || screen.col() != 0) {
            fuzz::fail("a finished line did not leave the cursor on the row below it");
        }
        return;
    }
    const std::size_t w = cursor < line.size() ? columnsOf(line.substr(cursor, nextCharacter(line, cursor) - cursor)) : 1;
    if (waiting || col + w > width) {
        ++row;
        col = 0;
    }
    if (screen.row() != row || screen.col() != col) fuzz::fail("the cursor is on the wrong cell");
}

void checkHistory(const History& history) {
    if (history.size() > History::limit) fuzz::fail("the history grew past its limit");
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (history[i].empty()) fuzz::fail("an empty line in the history");
        if (i > 0 && history[i] == history[i - 1]) fuzz::fail("the same line twice in a row in the history");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    KeyDecoder decoder;
    LineEditor editor;
    History history;
    bool command = (data[0] & 1) == 0;
    const std::string_view prompt = prompts[(data[0] >> 1) & 3];
    const std::size_t width = 10 + 4 * static_cast<std::size_t>(data[0] >> 3);
    std::size_t historyBefore = 0;
    // Each line begins on a screen of its own: what came before it is no
    // part of what the editor draws.
    testing::ModelScreen model(width);
    auto beginLine = [&] {
        model = testing::ModelScreen(width);
        model.play(prompt);
        editor.begin(command ? &history : nullptr, prompt, width);
    };
    beginLine();
    std::string screen;
    for (std::size_t i = 1; i < size; ++i) {
        unsigned char byte = data[i];
        if (byte == 0xff && decoder.afterEscape()) {
            decoder.escapeAlone();
            if (decoder.afterEscape()) fuzz::fail("a lone Escape key left the decoder waiting");
            continue;
        }
        const bool inPaste = decoder.pasting();
        std::optional<EditKey> key = decoder.feed(byte);
        if (decoder.heldBytes() > KeyDecoder::maxParameterBytes) fuzz::fail("the decoder holds too many bytes");
        for (; key; key = decoder.next()) {
            if (key->kind == EditKey::Kind::text && !cleanText(key->text)) fuzz::fail("a text key that is no clean character");
            if (inPaste && key->kind != EditKey::Kind::text && key->kind != EditKey::Kind::ignored &&
                key->kind != EditKey::Kind::enter)
                fuzz::fail("a key in a paste that is neither text nor Enter");
            screen.clear();
            LineEditor::Outcome outcome = editor.apply(*key, screen);
            checkLine(editor);
            const bool ended = outcome == LineEditor::Outcome::done || outcome == LineEditor::Outcome::endOfInput;
            if (!model.play(screen)) fuzz::fail(("the editor wrote what the screen cannot take: " + model.why()).c_str());
            checkScreen(model, prompt, editor, outcome == LineEditor::Outcome::done);
            if (ended) {
                if (outcome == LineEditor::Outcome::endOfInput && !editor.line().empty()) {
                    fuzz::fail("the end of input on a line that is not empty");
                }
                if (command) history.add(editor.line());
                if (!command && history.size() != historyBefore) fuzz::fail("an answer went into the history");
                checkHistory(history);
                if (byte & 1) command = !command;
                historyBefore = history.size();
                beginLine();
                if (!editor.line().empty() || editor.cursor() != 0) fuzz::fail("a new line that is not empty");
            }
        }
    }
    return 0;
}
