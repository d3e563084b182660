/*
 * Keeps at most one line read ahead: peek fills the slot, take and discard empty it, and the
 * console operations flush queued text before touching it.
 */
#include "console/line_input.h"

namespace torvak {

std::optional<std::string> LineKeys::discard() {
    // The flag decides, not the text: an empty waiting line still counts as a key press.
    if (!peeked_) return std::nullopt;
    peeked_ = false;
    return std::move(lookahead_);
}

bool LineKeys::peek() {
    if (peeked_) return true;
    // A failed fetch leaves the flag false, so the next peek fetches again.
    peeked_ = fetch_(lookahead_);
    return peeked_;
}

bool LineKeys::take(std::string& line) {
    if (peeked_) {
        // The waiting line goes out before any new fetch, which keeps input order.
        peeked_ = false;
        line = std::move(lookahead_);
        return true;
    }
    return fetch_(line);
}

std::optional<std::string> LineKeys::flushKeys(Console& screen) {
    screen.flush();
    return discard();
}

void LineKeys::waitForKey(Console& screen) {
    screen.flush();
    if (!peek()) screen.inputEnded();
}

std::string LineKeys::takeLine(Console& screen) {
    screen.flush();
    std::string line;
    if (!take(line)) screen.inputEnded();
    return line;
}

}  // namespace torvak
