/*
 * Gives a store open, read and rewrite where it does not provide them itself. open and read are
 * each built on the other, so a store must override at least one, or the two call each other
 * without end. rewrite reads the kept bytes and passes the joined text to the store's own write.
 */
#include "console/journal_store.h"

#include <utility>

namespace torvak {

namespace {

// A journal read whole, handed on in pieces.
class WholeText : public journal::TextSource {
public:
    explicit WholeText(std::string text) : text_(std::move(text)), pieces_(text_) {}
    Got more(std::string& to, std::string& why) override { return pieces_.more(to, why); }

private:
    // Declared before pieces_, which views it: members are made in this order, so the view finds
    // its text ready.
    std::string text_;
    journal::TextInMemory pieces_;
};

}  // namespace

StoredJournal JournalStore::open(const std::string& name) {
    // One below npos, as read adds one to its limit and would wrap to 0.
    StoredJournal stored = read(name, std::string::npos - 1);
    if (stored.status == StoredJournal::Status::found) {
        stored.pieces = std::make_unique<WholeText>(std::move(stored.text));
        stored.text.clear();
    }
    return stored;
}

StoredJournal JournalStore::read(const std::string& name, std::size_t limit) {
    StoredJournal stored = open(name);
    if (stored.status != StoredJournal::Status::found) return stored;
    std::unique_ptr<journal::TextSource> pieces = std::move(stored.pieces);
    while (stored.text.size() <= limit) {
        switch (pieces->more(stored.text, stored.why)) {
            case journal::TextSource::Got::more: continue;
            case journal::TextSource::Got::end: break;
            case journal::TextSource::Got::damaged: stored.status = StoredJournal::Status::damaged; break;
            case journal::TextSource::Got::unreadable:
                stored.status = StoredJournal::Status::unreadable;
                stored.text.clear();
                break;
        }
        break;
    }
    // A source may add far more than is wanted: with limit 100, a first piece of 65536 bytes is
    // cut to 101.
    if (stored.text.size() > limit + 1) stored.text.resize(limit + 1);
    return stored;
}

bool JournalStore::rewrite(const std::string& name, std::uint64_t kept, std::string_view text, std::string& why) {
    std::string whole;
    // With nothing kept the old journal is not read, so its absence is no failure here.
    if (kept > 0) {
        StoredJournal stored = read(name, static_cast<std::size_t>(kept));
        if (stored.status != StoredJournal::Status::found) {
            why = stored.status == StoredJournal::Status::missing ? "it is gone" : stored.why;
            return false;
        }
        if (stored.text.size() < kept) {
            why = "it lost a part of itself";
            return false;
        }
        whole = std::move(stored.text);
        whole.resize(static_cast<std::size_t>(kept));
    }
    whole += text;
    return write(name, whole, why);
}

}  // namespace torvak
