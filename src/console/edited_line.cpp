#include "console/edited_line.h"

namespace torvak {

void EditedLineInput::begin(LineUse use, std::size_t promptColumns, std::size_t width) {
    use_ = use;
    editor_.begin(use == LineUse::command ? &history_ : nullptr, promptColumns, width);
}

LineEditor::Outcome EditedLineInput::feed(unsigned char byte, std::string& screen) {
    std::optional<EditKey> key = decoder_.feed(byte);
    if (!key) return LineEditor::Outcome::goOn;
    return feed(*key, screen);
}

LineEditor::Outcome EditedLineInput::feed(const EditKey& key, std::string& screen) {
    LineEditor::Outcome outcome = editor_.apply(key, screen);
    if (outcome == LineEditor::Outcome::bell) screen += '\a';
    return outcome;
}

const std::string& EditedLineInput::finish() {
    if (use_ == LineUse::command) history_.add(editor_.line());
    return editor_.line();
}

std::string rowAfter(std::string_view row, std::string_view text) {
    std::size_t lineEnd = text.rfind('\n');
    std::size_t clear = text.rfind(clearScreenSequence);
    std::size_t cut = std::string_view::npos;
    if (lineEnd != std::string_view::npos) cut = lineEnd + 1;
    if (clear != std::string_view::npos) {
        std::size_t afterClear = clear + clearScreenSequence.size();
        if (cut == std::string_view::npos || afterClear > cut) cut = afterClear;
    }
    if (cut == std::string_view::npos) return std::string(row) + std::string(text);
    return std::string(text.substr(cut));
}

}  // namespace torvak
