/*
 * Holds a game's journal text and notes where each command in it begins, so that the last commands
 * can be cut off its end and later appended again. Records arrive through keep or playedBack, and
 * both note the commands at size_ before moving it on, so size_ has to stay equal to the length of
 * the held text. undo reads the tail from the held journal, splits it into one group for each
 * command and then cuts; redo appends groups and notes their commands again.
 */
#include "console/move_journal.h"

#include <utility>

#include "console/journal.h"

namespace torvak {

std::string heldWhole(HeldJournal& held) {
    std::string text;
    std::string why;
    std::unique_ptr<journal::TextSource> pieces = held.heldText();
    // An unreadable or damaged piece ends the loop just as the end does, and the text is then what
    // was read before it.
    while (pieces->more(text, why) == journal::TextSource::Got::more) {
    }
    return text;
}

namespace {

// The header of a journal's text; none where it has none.
journal::Header headerOf(std::string_view text) {
    journal::TextInMemory source(text.substr(0, text.find('\n') + 1));
    journal::Reader reader(source);
    return reader.header().value_or(journal::Header{});
}

}  // namespace

// --- a journal in memory -------------------------------------------------------

MemoryJournal::MemoryJournal(std::string soFar) : text_(std::move(soFar)), header_(headerOf(text_)) {}

void MemoryJournal::keep(std::string_view lines, bool) {
    // The reader goes before the source it was made over; the next call of records starts again at
    // the beginning of the changed text.
    reader_.reset();
    read_.reset();
    text_.append(lines);
}

std::unique_ptr<journal::TextSource> MemoryJournal::heldText() {
    return std::make_unique<journal::TextInMemory>(text_);
}

void MemoryJournal::cutTo(std::uint64_t bytes, std::string_view more) {
    reader_.reset();
    read_.reset();
    text_.resize(static_cast<std::size_t>(bytes));
    text_.append(more);
    // Only a cut to nothing replaces the header line, so only then is the header read anew.
    if (bytes == 0) header_ = headerOf(text_);
    read_ = heldText();
    reader_ = std::make_unique<journal::Reader>(*read_);
}

journal::RecordSource& MemoryJournal::records() {
    if (!reader_) {
        read_ = heldText();
        reader_ = std::make_unique<journal::Reader>(*read_);
    }
    return *reader_;
}

// --- where the commands begin --------------------------------------------------

void MoveJournal::Places::push(std::uint64_t at) {
    // The distance from the last place, low seven bits first: from 0 to 300 gives the bytes 0xac
    // and 0x02. Places must come in rising order, as the difference is unsigned.
    for (std::uint64_t step = at - last_;; step >>= 7) {
        if (step < 0x80) {
            steps_.push_back(static_cast<unsigned char>(step));
            break;
        }
        steps_.push_back(static_cast<unsigned char>(0x80 | (step & 0x7f)));
    }
    last_ = at;
    ++count_;
}

// The last one taken off: where it begins.
std::uint64_t MoveJournal::Places::pop() {
    // Needs at least one place. The high bit marks a byte that another follows, so going back
    // while the byte before has it finds where the last distance begins.
    const std::uint64_t at = last_;
    std::size_t begin = steps_.size() - 1;
    while (begin > 0 && (steps_[begin - 1] & 0x80) != 0) --begin;
    std::uint64_t step = 0;
    for (std::size_t i = steps_.size(); i-- > begin;) step = step << 7 | (steps_[i] & 0x7f);
    steps_.resize(begin);
    last_ -= step;
    --count_;
    return at;
}

void MoveJournal::Places::clear() {
    // The swap gives the memory back, which clear on the vector would not.
    std::vector<unsigned char>().swap(steps_);
    last_ = 0;
    count_ = 0;
}

// --- the moves -------------------------------------------------------------------

MoveJournal::MoveJournal(HeldJournal& held)
    : held_(held), size_(journal::headerLine(held.header()).size()) {}

// held_ refers to what own_ points to, so own_ must stay declared before it.
MoveJournal::MoveJournal(std::string_view soFar)
    : own_(std::make_unique<MemoryJournal>(std::string(soFar))), held_(*own_) {
    const std::size_t headerEnd = soFar.find('\n');
    size_ = headerEnd == std::string_view::npos ? soFar.size() : headerEnd + 1;
    playedBack(soFar.substr(static_cast<std::size_t>(size_)));
}

void MoveJournal::keep(std::string_view lines, bool answer) {
    takenBack_.clear();
    if (own_) own_->keep(lines, answer);
    playedBack(lines);
}

void MoveJournal::playedBack(std::string_view lines) {
    noteCommands(lines, size_);
    size_ += lines.size();
    tell();
}

void MoveJournal::onChange(std::function<void(std::size_t, std::size_t)> changed) {
    changed_ = std::move(changed);
    if (changed_) changed_(toldCommands_ = commands_.size(), toldTakenBack_ = takenBack_.size());
}

void MoveJournal::tell() {
    if (!changed_ || (toldCommands_ == commands_.size() && toldTakenBack_ == takenBack_.size())) return;
    // The told counts are stored before the call, as its arguments.
    changed_(toldCommands_ = commands_.size(), toldTakenBack_ = takenBack_.size());
}

// Every line is one whole record as the session writes it, with its line
// end (the records played back were checked as they were read): a
// command's line is "line command TEXT CHECK", and a command is one whose
// TEXT is not empty.
void MoveJournal::noteCommands(std::string_view lines, std::uint64_t at) {
    constexpr std::string_view command = "line command ";
    constexpr std::size_t check = 9;  // a space and eight digits
    for (std::size_t from = 0; from < lines.size();) {
        std::size_t end = lines.find('\n', from);
        if (end == std::string_view::npos) end = lines.size();
        const std::string_view line = lines.substr(from, end - from);
        // An empty command's line is exactly 13 + 9 = 22 bytes, so one character of TEXT makes it
        // longer and counts.
        if (line.starts_with(command) && line.size() > command.size() + check) commands_.push(at + from);
        from = end + 1;
    }
}

// The groups taken back are read from the journal held, from where the
// first of them begins; where it cannot be read so far, nothing is taken
// back.
bool MoveJournal::undo(std::size_t n) {
    if (n == 0 || n > commands_.size()) return false;
    std::vector<std::uint64_t> starts;
    for (std::size_t k = 0; k < n; ++k) starts.push_back(commands_.pop());
    // Places come off newest first, so the last one popped is the earliest, where the cut goes.
    const std::uint64_t cut = starts.back();
    std::string tail;
    std::string piece;
    std::string why;
    std::unique_ptr<journal::TextSource> pieces = held_.heldText();
    for (std::uint64_t at = 0; at < size_;) {
        piece.clear();
        if (pieces->more(piece, why) != journal::TextSource::Got::more) break;
        const std::uint64_t from = at;
        at += piece.size();
        if (at > cut) tail.append(piece, static_cast<std::size_t>(from < cut ? cut - from : 0));
    }
    pieces.reset();
    if (tail.size() < size_ - cut) {
        // Put back oldest first, the rising order that push needs.
        for (std::size_t k = starts.size(); k-- > 0;) commands_.push(starts[k]);
        return false;
    }
    tail.resize(static_cast<std::size_t>(size_ - cut));
    std::uint64_t end = size_;
    // With size_ 100 and commands at 40 and 70, undoing two stores bytes 70 to 100, then 40 to 70,
    // so the group at the back is the first to redo.
    for (const std::uint64_t start : starts) {
        takenBack_.push_back(tail.substr(static_cast<std::size_t>(start - cut), static_cast<std::size_t>(end - start)));
        end = start;
    }
    held_.cutTo(cut, {});
    size_ = cut;
    tell();
    return true;
}

bool MoveJournal::redo(std::size_t n) {
    if (n == 0 || n > takenBack_.size()) return false;
    std::string more;
    for (std::size_t k = 0; k < n; ++k) {
        more += takenBack_.back();
        takenBack_.pop_back();
    }
    held_.cutTo(size_, more);
    // Not keep, which would drop the groups still taken back.
    playedBack(more);
    return true;
}

void MoveJournal::replace(std::string journal) {
    held_.cutTo(0, journal);
    takenBack_.clear();
    commands_.clear();
    size_ = journal::headerLine(held_.header()).size();
    const std::size_t headerEnd = journal.find('\n');
    playedBack(std::string_view(journal).substr(headerEnd == std::string::npos ? journal.size() : headerEnd + 1));
}

void MoveJournal::playsAgain() {
    commands_.clear();
    // Back to just after the header, since playedBack adds the length of each record again.
    size_ = journal::headerLine(held_.header()).size();
    tell();
}

}  // namespace torvak
