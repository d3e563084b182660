// fuzz_keys: any bytes from a terminal, through the key decoder into the
// line editor with the history of the command lines, as a terminal's line
// read takes them. After every byte the line must stay what the game can
// take: within its limit in bytes, valid UTF-8 without a control character
// (C0, DEL or C1), with the cursor inside it and on a character's first
// byte; the history holds only such lines, within its limit.
//
// The input:
//   byte 1       whether the first line is a command (even) or an answer
//                (odd); each line after an Enter or Ctrl-D switches between
//                the two when bit 0 of the byte that ended it is set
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

namespace {

using namespace citadel;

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
    if (cursor < line.size() && continuation(static_cast<unsigned char>(line[cursor]))) {
        fuzz::fail("the cursor is inside a character");
    }
    if (editor.cursorColumn() > columnsOf(line)) fuzz::fail("the cursor's column is past the line");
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
    std::size_t historyBefore = 0;
    editor.begin(command ? &history : nullptr);
    std::string screen;
    for (std::size_t i = 1; i < size; ++i) {
        unsigned char byte = data[i];
        if (byte == 0xff && decoder.afterEscape()) {
            decoder.escapeAlone();
            if (decoder.afterEscape()) fuzz::fail("a lone Escape key left the decoder waiting");
            continue;
        }
        std::optional<EditKey> key = decoder.feed(byte);
        if (decoder.heldBytes() > KeyDecoder::maxParameterBytes) fuzz::fail("the decoder holds too many bytes");
        if (!key) continue;
        if (key->kind == EditKey::Kind::text && !cleanText(key->text)) fuzz::fail("a text key that is no clean character");
        screen.clear();
        LineEditor::Outcome outcome = editor.apply(*key, screen);
        checkLine(editor);
        if (outcome == LineEditor::Outcome::done || outcome == LineEditor::Outcome::endOfInput) {
            if (outcome == LineEditor::Outcome::endOfInput && !editor.line().empty()) {
                fuzz::fail("the end of input on a line that is not empty");
            }
            if (command) history.add(editor.line());
            if (!command && history.size() != historyBefore) fuzz::fail("an answer went into the history");
            checkHistory(history);
            if (byte & 1) command = !command;
            historyBefore = history.size();
            editor.begin(command ? &history : nullptr);
            if (!editor.line().empty() || editor.cursor() != 0) fuzz::fail("a new line that is not empty");
        }
    }
    return 0;
}
