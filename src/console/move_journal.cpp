#include "console/move_journal.h"

#include <optional>
#include <utility>

#include "console/journal.h"

namespace torvak {

void MoveJournal::keep(std::string_view lines, bool) {
    takenBack_.clear();
    const std::size_t at = text_.size();
    text_.append(lines);
    noteCommands(at);
    tell();
}

void MoveJournal::onChange(std::function<void(std::size_t, std::size_t)> changed) {
    changed_ = std::move(changed);
    if (changed_) changed_(toldCommands_ = commands_.size(), toldTakenBack_ = takenBack_.size());
}

void MoveJournal::tell() {
    if (!changed_ || (toldCommands_ == commands_.size() && toldTakenBack_ == takenBack_.size())) return;
    changed_(toldCommands_ = commands_.size(), toldTakenBack_ = takenBack_.size());
}

// The header, the first line, is no record; every line after it is one,
// with its line end.
void MoveJournal::noteCommands(std::size_t at) {
    if (at == 0) {
        at = text_.find('\n');
        at = at == std::string::npos ? text_.size() : at + 1;
    }
    while (at < text_.size()) {
        std::size_t end = text_.find('\n', at);
        if (end == std::string::npos) end = text_.size();
        const std::optional<journal::Record> record = journal::recordIn(std::string_view(text_).substr(at, end - at));
        if (record && record->kind == journal::Kind::line && record->use == LineUse::command && !record->text.empty())
            commands_.push_back(at);
        at = end + 1;
    }
}

bool MoveJournal::undo(std::size_t n) {
    if (n == 0 || n > commands_.size()) return false;
    std::size_t end = text_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t start = commands_.back();
        commands_.pop_back();
        takenBack_.push_back(text_.substr(start, end - start));
        end = start;
    }
    text_.resize(end);
    tell();
    return true;
}

bool MoveJournal::redo(std::size_t n) {
    if (n == 0 || n > takenBack_.size()) return false;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = text_.size();
        text_.append(takenBack_.back());
        takenBack_.pop_back();
        noteCommands(at);
    }
    tell();
    return true;
}

void MoveJournal::replace(std::string journal) {
    text_ = std::move(journal);
    commands_.clear();
    takenBack_.clear();
    noteCommands(0);
    tell();
}

}  // namespace torvak
