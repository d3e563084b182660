#include "console/edited_line.h"

namespace torvak {

void EditedLineInput::begin(LineUse use, std::string_view prompt, std::size_t width) {
    use_ = use;
    // Without a history the editor has no earlier lines to offer, so an answer cannot bring up old
    // commands.
    editor_.begin(use == LineUse::command ? &history_ : nullptr, prompt, width);
}

// More than one key comes of a byte only in a paste, where every key is
// text: none of them ends the line.
LineEditor::Outcome EditedLineInput::feed(unsigned char byte, std::string& screen) {
    using Outcome = LineEditor::Outcome;
    Outcome outcome = Outcome::goOn;
    for (std::optional<EditKey> key = decoder_.feed(byte); key; key = decoder_.next()) {
        const Outcome one = feed(*key, screen);
        if (one != Outcome::goOn && outcome != Outcome::bell) outcome = one;
        if (one == Outcome::done || one == Outcome::endOfInput) return one;
    }
    return outcome;
}

LineEditor::Outcome EditedLineInput::feed(const EditKey& key, std::string& screen) { return editor_.apply(key, screen); }

const std::string& EditedLineInput::finish() {
    if (use_ == LineUse::command) history_.add(editor_.line());
    return editor_.line();
}

std::optional<std::string> EditedLineInput::read(LineUse use, std::string_view prompt, KeySource& keys) {
    using Outcome = LineEditor::Outcome;
    begin(use, prompt, keys.columns());
    std::string screen;
    bool refused = false;  // a key of this batch was refused
    bool rang = false;     // a bell rang for the burst, or the marked paste, under way
    // The bell, then the echo so far.
    auto send = [&] {
        if (refused && !rang) {
            screen.insert(screen.begin(), '\a');
            rang = true;
        }
        if (!screen.empty()) keys.show(screen);
        screen.clear();
        refused = false;
    };
    // The line is done or the input ended: the echo so far goes out first.
    auto finished = [&](Outcome outcome) -> std::optional<std::string> {
        send();
        if (outcome == Outcome::endOfInput) return std::nullopt;
        return finish();
    };
    // One key's outcome: whether the line is done or the input ended.
    auto ends = [&](Outcome outcome) {
        refused = refused || outcome == Outcome::bell;
        return outcome == Outcome::done || outcome == Outcome::endOfInput;
    };
    // Ctrl-L where the console keeps its screen: the screen cleared and
    // drawn again, in place of the prompt and line drawn from before.
    auto wholeScreen = [&](std::size_t before) {
        std::optional<std::string> above = keys.screenAbove();
        if (!above) return;
        screen.resize(before);
        screen += clearScreenSequence;
        screen += *above;
        screen += redraw();
    };
    for (;;) {
        const KeyWait wait = afterEscape() ? KeyWait::escape : rang && !pasting() ? KeyWait::burst : KeyWait::keys;
        KeyBatch batch = keys.awaitKeys(wait, line());
        if (batch.lull && !pasting()) rang = false;
        if (batch.ended) return finished(Outcome::endOfInput);
        screen += resize(keys.columns(), batch.cursorColumn);
        if (batch.redraw) screen += redraw();
        if (batch.lateEscape) escapeAlone();
        for (std::size_t i = 0; i < batch.bytes.size(); ++i) {
            const std::size_t before = screen.size();
            Outcome outcome = feed(static_cast<unsigned char>(batch.bytes[i]), screen);
            if (outcome == Outcome::redrawn) wholeScreen(before);
            if (ends(outcome)) {
                keys.keep(std::string_view(batch.bytes).substr(i + 1));
                return finished(outcome);
            }
        }
        for (const EditKey& key : batch.keys) {
            const std::size_t before = screen.size();
            Outcome outcome = feed(key, screen);
            if (outcome == Outcome::redrawn) wholeScreen(before);
            if (ends(outcome)) return finished(outcome);
        }
        send();
    }
}

// Only text after the last clear counts, and then shown is dropped altogether. Past 65536 bytes
// the oldest go: with 70000 the search for a line feed starts at byte 4464, and everything through
// the one found is erased. With none to be found, exactly the last 65536 bytes stay, beginning in
// mid-line.
std::string screenAfter(std::string_view shown, std::string_view text) {
    const std::size_t clear = text.rfind(clearScreenSequence);
    std::string screen = clear == std::string_view::npos
                             ? std::string(shown) + std::string(text)
                             : std::string(text.substr(clear + clearScreenSequence.size()));
    if (screen.size() > screenKeptBytes) {
        const std::size_t lineStart = screen.find('\n', screen.size() - screenKeptBytes);
        screen.erase(0, lineStart == std::string::npos ? screen.size() - screenKeptBytes : lineStart + 1);
    }
    return screen;
}

// The later of the last line feed and the last clear decides where the row begins. After row "> ",
// the text "go" gives "> go", while "ok\nHP" cuts at 3 and gives "HP". Text that ends in a line
// feed gives an empty row.
std::string rowAfter(std::string_view row, std::string_view text) {
    std::size_t lineEnd = text.rfind('\n');
    std::size_t clear = text.rfind(clearScreenSequence);
    std::size_t cut = std::string_view::npos;
    if (lineEnd != std::string_view::npos) cut = lineEnd + 1;
    if (clear != std::string_view::npos) {
        std::size_t afterClear = clear + clearScreenSequence.size();
        // A clear that comes before the last line feed has no say, as the row begins after that
        // line feed.
        if (cut == std::string_view::npos || afterClear > cut) cut = afterClear;
    }
    if (cut == std::string_view::npos) return std::string(row) + std::string(text);
    return std::string(text.substr(cut));
}

}  // namespace torvak
