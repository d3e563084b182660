#include "console/page_journal.h"

#include <charconv>
#include <climits>
#include <utility>
#include <vector>

namespace torvak {

namespace {

// A number of the index as the page writes it: digits, no sign.
std::optional<std::uint64_t> indexNumber(std::string_view digits) {
    std::uint64_t n = 0;
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

// A journal's text in pieces of whole lines, each at most pieceBytes where
// its lines allow; an empty text is one empty piece.
std::vector<std::string_view> piecesOf(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        std::size_t end = text.size();
        if (end > PageJournalStore::pieceBytes) {
            const std::size_t lineEnd = text.rfind('\n', PageJournalStore::pieceBytes - 1);
            end = lineEnd == std::string_view::npos ? text.find('\n') : lineEnd + 1;
            if (end == std::string_view::npos) end = text.size();
        }
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    if (pieces.empty()) pieces.emplace_back();
    return pieces;
}

// Whether name is a saved place's, KEPT@NAME: a kept game's name ends with
// the site's path, "/", and may hold an '@' there (/torvak@1.2.0/); a
// place's NAME holds neither.
bool isSavedPlace(const std::string& name) {
    const std::size_t at = name.rfind('@');
    return at != std::string::npos && name.find('/', at) == std::string::npos;
}

}  // namespace

std::string PageJournalStore::pieceKey(const std::string& name, std::uint64_t generation, std::size_t k) const {
    return name + " " + std::to_string(generation) + "." + std::to_string(k);
}

// Appended piece by piece: MinGW's g++ warns falsely of overlapping copies
// in joined temporaries.
std::string PageJournalStore::indexText(const Index& index) {
    std::string text = std::to_string(index.generation);
    text += ' ';
    text += std::to_string(index.pieces);
    if (index.written > 0) {
        text += ' ';
        text += std::to_string(index.written);
    }
    return text;
}

// An index as the page writes it: a generation and a count of pieces, at
// least one, and a saved place's time.
std::optional<PageJournalStore::Index> PageJournalStore::indexOf(std::string_view text) {
    const std::size_t space = text.find(' ');
    const auto generation = indexNumber(text.substr(0, space));
    if (space == std::string_view::npos || !generation) return std::nullopt;
    text.remove_prefix(space + 1);
    const std::size_t second = text.find(' ');
    const auto pieces = indexNumber(text.substr(0, second));
    const auto written = second == std::string_view::npos ? std::optional<std::uint64_t>(0)
                                                          : indexNumber(text.substr(second + 1));
    if (!pieces || *pieces == 0 || !written || *written > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return Index{*generation, static_cast<std::size_t>(*pieces), static_cast<std::int64_t>(*written)};
}

// The pieces of a journal, one value at a time, as the game plays it back;
// the last of them is the one that appends go to.
class PageJournalStore::Pieces : public journal::TextSource {
public:
    Pieces(PageJournalStore& store, std::string name, Index index)
        : store_(store), name_(std::move(name)), index_(index) {}

    Got more(std::string& to, std::string& why) override {
        if (taken_ == index_.pieces) return Got::end;
        std::optional<std::string> piece;
        if (!store_.storage_.get(store_.pieceKey(name_, index_.generation, taken_), piece, why)) return Got::unreadable;
        if (!piece) {
            why = "its piece " + std::to_string(taken_ + 1) + " of " + std::to_string(index_.pieces) + " is missing";
            return Got::damaged;
        }
        to += *piece;
        if (++taken_ == index_.pieces) store_.known(name_).lastPiece = std::move(*piece);
        return Got::more;
    }

private:
    PageJournalStore& store_;
    std::string name_;
    Index index_;
    std::size_t taken_ = 0;
};

// The index, and the pieces it counts to be read; a journal whose index is
// not as the page writes one is damaged, and the index is what there is of
// it.
StoredJournal PageJournalStore::open(const std::string& name) {
    StoredJournal stored;
    Known& kept = known_[name];
    kept = {};
    std::optional<std::string> index;
    if (!storage_.get(name, index, stored.why)) {
        stored.status = StoredJournal::Status::unreadable;
        return stored;
    }
    if (!index) return stored;
    kept.index = indexOf(*index);
    if (!kept.index) {
        stored.status = StoredJournal::Status::damaged;
        stored.text = std::move(*index);
        stored.why = "its index is not one that the page writes";
        return stored;
    }
    stored.status = StoredJournal::Status::found;
    stored.pieces = std::make_unique<Pieces>(*this, name, *kept.index);
    return stored;
}

// A journal not read nor written yet: its index, as far as it is one the
// page writes, so that a new generation takes no piece of it.
PageJournalStore::Known& PageJournalStore::known(const std::string& name) {
    auto at = known_.find(name);
    if (at != known_.end()) return at->second;
    Known& kept = known_[name];
    std::optional<std::string> index;
    std::string why;
    if (storage_.get(name, index, why) && index) kept.index = indexOf(*index);
    return kept;
}

bool PageJournalStore::write(const std::string& name, std::string_view text, std::string& why) {
    Known& kept = known(name);
    const std::optional<Index> before = kept.index;
    Index made{before ? before->generation + 1 : 1, 0, clock_ && isSavedPlace(name) ? clock_() : 0};
    std::string last;
    for (std::string_view piece : piecesOf(text)) {
        if (!storage_.set(pieceKey(name, made.generation, made.pieces), piece, why)) {
            removeGeneration(name, made);
            return false;
        }
        last = piece;
        ++made.pieces;
    }
    if (!storage_.set(name, indexText(made), why)) {
        removeGeneration(name, made);
        return false;
    }
    if (before) removeGeneration(name, *before);
    Known& now = known(name);
    now.index = made;
    now.lastPiece = std::move(last);
    return true;
}

// A record is added to the last piece, or begins a new one when that piece
// would grow past pieceBytes: one value set, or two with the index.
bool PageJournalStore::append(const std::string& name, std::string_view text, std::string& why) {
    Known& kept = known(name);
    if (!kept.index) {
        why = "it is not kept";
        return false;
    }
    Index& index = *kept.index;
    if (!kept.lastPiece) {
        std::optional<std::string> last;
        if (!storage_.get(pieceKey(name, index.generation, index.pieces - 1), last, why)) return false;
        if (!last) {
            why = "its last piece is missing";
            return false;
        }
        kept.lastPiece = std::move(*last);
    }
    if (!kept.lastPiece->empty() && kept.lastPiece->size() + text.size() > pieceBytes) {
        const std::string piece = pieceKey(name, index.generation, index.pieces);
        if (!storage_.set(piece, text, why)) return false;
        if (!storage_.set(name, indexText({index.generation, index.pieces + 1, index.written}), why)) {
            std::string ignored;
            storage_.remove(piece, ignored);  // a piece that the index does not count is no part of the journal
            return false;
        }
        ++index.pieces;
        kept.lastPiece = text;
        return true;
    }
    std::string piece = *kept.lastPiece + std::string(text);
    if (!storage_.set(pieceKey(name, index.generation, index.pieces - 1), piece, why)) return false;
    kept.lastPiece = std::move(piece);
    return true;
}

std::string PageJournalStore::asideName(const std::string& name, int attempt) const {
    return name + " set aside " + std::to_string(attempt);
}

// The journal set aside is one value, whole, as it was read.
RenameOutcome PageJournalStore::rename(const std::string& name, const std::string& to, std::string& why) {
    std::optional<std::string> held;
    if (!storage_.get(to, held, why)) return RenameOutcome::failed;
    if (held) return RenameOutcome::taken;
    StoredJournal stored = read(name, std::string::npos - 1);
    if (stored.status == StoredJournal::Status::unreadable) {
        why = stored.why;
        return RenameOutcome::failed;
    }
    if (!storage_.set(to, stored.text, why)) return RenameOutcome::failed;
    std::string ignored;
    remove(name, ignored);
    return RenameOutcome::renamed;
}

// The index first: once it is gone, so is the journal, and a piece that
// stays is no part of any.
bool PageJournalStore::remove(const std::string& name, std::string& why) {
    Known& kept = known(name);
    if (!storage_.remove(name, why)) return false;
    if (kept.index) removeGeneration(name, *kept.index);
    known_.erase(name);
    return true;
}

bool PageJournalStore::list(const std::string& prefix, std::vector<ListedJournal>& found, std::string& why) {
    found.clear();
    std::vector<std::string> keys;
    if (!storage_.keys(prefix, keys, why)) return false;
    for (const std::string& key : keys) {
        std::optional<std::string> value;
        std::string ignored;
        if (!storage_.get(key, value, ignored) || !value) continue;
        if (const std::optional<Index> index = indexOf(*value)) found.push_back({key, index->written, 0});
    }
    return true;
}

// Pieces that no index counts: one that cannot be taken away is no part of
// the journal all the same.
void PageJournalStore::removeGeneration(const std::string& name, const Index& index) {
    for (std::size_t k = 0; k < index.pieces; ++k) {
        const std::string piece = pieceKey(name, index.generation, k);
        std::optional<std::string> there;
        std::string why;
        if (!storage_.get(piece, there, why) || !there) return;
        storage_.remove(piece, why);
    }
}

}  // namespace torvak
