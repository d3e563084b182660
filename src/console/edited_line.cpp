#include "console/edited_line.h"

namespace citadel {

void EditedLineInput::begin(LineUse use) {
    use_ = use;
    editor_.begin(use == LineUse::command ? &history_ : nullptr);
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

}  // namespace citadel
