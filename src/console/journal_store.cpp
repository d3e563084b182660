#include "console/journal_store.h"

namespace torvak {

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
    if (stored.text.size() > limit + 1) stored.text.resize(limit + 1);
    return stored;
}

}  // namespace torvak
