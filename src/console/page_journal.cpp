#include "console/page_journal.h"

#include <charconv>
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
// its lines allow.
std::vector<std::string_view> piecesOf(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        std::size_t end = text.size();
        if (end > PageJournal::pieceBytes) {
            const std::size_t lineEnd = text.rfind('\n', PageJournal::pieceBytes - 1);
            end = lineEnd == std::string_view::npos ? text.find('\n') : lineEnd + 1;
            if (end == std::string_view::npos) end = text.size();
        }
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return pieces;
}

}  // namespace

PageJournal::PageJournal(PageStorage& storage, std::string key, const journal::Header& header, Start how,
                         std::string_view given, std::function<void(const std::string&)> unkept)
    : storage_(storage), key_(std::move(key)), header_(journal::headerLine(header)), unkept_(std::move(unkept)),
      how_(how), given_(given) {
    std::string why;
    if (!readKept(why)) {
        state_ = State::cannotKeep;
        fail(why);
        return;
    }
    if (reading_.refused()) {
        state_ = State::refused;
        fault_ = reading_.fault;
        return;
    }
    begin();
}

std::string PageJournal::pieceKey(std::uint64_t generation, std::size_t k) const {
    return key_ + " " + std::to_string(generation) + "." + std::to_string(k);
}

// The index and the pieces it counts; a journal that is not whole, or not
// as the page writes one, is refused as a journal's faults are.
bool PageJournal::readKept(std::string& why) {
    std::optional<std::string> index;
    if (!storage_.get(key_, index, why)) return false;
    if (!index) return true;
    text_ = *index;
    const std::size_t space = index->find(' ');
    const auto generation = indexNumber(std::string_view(*index).substr(0, space));
    const auto pieces = space == std::string::npos ? std::nullopt : indexNumber(std::string_view(*index).substr(space + 1));
    if (!generation || !pieces || *pieces == 0) {
        reading_.fault = "its index is not one that the page writes";
        return true;
    }
    index_ = Index{*generation, static_cast<std::size_t>(*pieces)};
    text_.clear();
    for (std::size_t k = 0; k < index_->pieces; ++k) {
        std::optional<std::string> piece;
        if (!storage_.get(pieceKey(index_->generation, k), piece, why)) return false;
        if (!piece) {
            reading_.fault = "its piece " + std::to_string(k + 1) + " of " + std::to_string(index_->pieces) + " is missing";
            return true;
        }
        text_ += *piece;
        lastPiece_ = std::move(*piece);
    }
    reading_ = journal::read(text_);
    return true;
}

// The kept journal is read and can be used: the page begins as it was told.
void PageJournal::begin() {
    std::string why;
    if (how_ == Start::given) {
        reading_ = journal::read(given_);
        text_ = given_.substr(0, reading_.wholeBytes);
        state_ = State::goesOn;
        if (!replaceWith(text_, why)) fail(why);
        return;
    }
    if (how_ == Start::afresh || !reading_.header) {
        // A new game: it replaces a kept one at its first answer, and makes
        // its journal at its first record otherwise.
        replacing_ = how_ == Start::afresh && reading_.header.has_value();
        anew_ = true;
        reading_ = {};
        text_.clear();
        return;
    }
    state_ = State::goesOn;
    // A last line cut short or unchecked is no record: the journal is cut
    // back to its last whole one.
    if (reading_.wholeBytes < text_.size()) {
        text_.resize(reading_.wholeBytes);
        if (!replaceWith(text_, why)) fail(why);
    }
}

std::string_view PageJournal::text() const {
    return state_ == State::fresh || state_ == State::cannotKeep ? std::string_view(header_) : std::string_view(text_);
}

bool PageJournal::replaceWith(std::string_view text, std::string& why) {
    Index made{index_ ? index_->generation + 1 : 1, 0};
    std::string last;
    for (std::string_view piece : piecesOf(text)) {
        if (!storage_.set(pieceKey(made.generation, made.pieces), piece, why)) {
            removeGeneration(made);
            return false;
        }
        last = piece;
        ++made.pieces;
    }
    if (made.pieces == 0) {
        // Nothing to keep yet (a journal given without a record).
        anew_ = true;
        return true;
    }
    if (!storage_.set(key_, std::to_string(made.generation) + " " + std::to_string(made.pieces), why)) {
        removeGeneration(made);
        return false;
    }
    if (index_) removeGeneration(*index_);
    index_ = made;
    lastPiece_ = std::move(last);
    anew_ = false;
    return true;
}

void PageJournal::removeGeneration(const Index& index) {
    for (std::size_t k = 0; k < index.pieces; ++k) storage_.remove(pieceKey(index.generation, k));
}

void PageJournal::fail(const std::string& why) {
    failed_ = true;
    fault_ = why;
    pending_.clear();
    if (unkept_) unkept_(why);
}

// A record is added to the last piece, or begins a new one when that piece
// would grow past pieceBytes: one value set, or two with the index.
void PageJournal::keep(std::string_view lines, bool answer) {
    if (failed_) return;
    std::string why;
    if (anew_) {
        pending_.append(lines);
        if (replacing_ && !answer) return;
        if (!replaceWith(header_ + pending_, why)) {
            fail(why);
            return;
        }
        pending_.clear();
        replacing_ = false;
        return;
    }
    Index& index = *index_;
    if (!lastPiece_.empty() && lastPiece_.size() + lines.size() > pieceBytes) {
        const std::string piece = pieceKey(index.generation, index.pieces);
        if (!storage_.set(piece, lines, why)) {
            fail(why);
            return;
        }
        if (!storage_.set(key_, std::to_string(index.generation) + " " + std::to_string(index.pieces + 1), why)) {
            storage_.remove(piece);
            fail(why);
            return;
        }
        ++index.pieces;
        lastPiece_ = lines;
        return;
    }
    std::string piece = lastPiece_ + std::string(lines);
    if (!storage_.set(pieceKey(index.generation, index.pieces - 1), piece, why)) {
        fail(why);
        return;
    }
    lastPiece_ = std::move(piece);
}

std::string PageJournal::moveAside() {
    std::string why;
    for (int aside = 1; aside <= 100; ++aside) {
        const std::string key = key_ + " set aside " + std::to_string(aside);
        std::optional<std::string> held;
        if (!storage_.get(key, held, why)) break;
        if (held) continue;
        if (!storage_.set(key, text_, why)) break;
        storage_.remove(key_);
        if (index_) removeGeneration(*index_);
        index_.reset();
        lastPiece_.clear();
        // A game that did not fit its playback gives way to a new one; a
        // refused journal, to what the page was told to begin with.
        if (state_ != State::refused) how_ = Start::goOn;
        state_ = State::fresh;
        reading_ = {};
        text_.clear();
        begin();
        return key;
    }
    fault_ = why.empty() ? "every key for it is taken" : why;
    state_ = State::cannotKeep;
    failed_ = true;
    return {};
}

void PageJournal::remove() {
    if (index_) {
        storage_.remove(key_);
        removeGeneration(*index_);
        index_.reset();
    }
    failed_ = true;  // the game is over
    pending_.clear();
}

}  // namespace torvak
