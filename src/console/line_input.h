// Keys taken from lines: where input is not a keyboard (a pipe, a file, a
// test script), each key press is one input line. A key wait looks ahead at
// the next line; reading a key takes the first character of a line (a line
// end for an empty one) and uses the whole line up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/utf8.h"

namespace torvak {

// Cut a typed line to what the game keeps, maxLineLength bytes, at the
// start of a UTF-8 character: the bytes of one cut in two go with the rest
// (utf8::cutLength).
inline void cutLine(std::string& line) { line.resize(utf8::cutLength(line, maxLineLength)); }

// The keys and lines of a console whose input is lines: a key wait looks at
// the next line and leaves it waiting, and only such a line is a pending key
// press, which flushKeys throws away; a key read takes the first character
// of a line (a line end for an empty one) and uses the whole line up.
class LineKeys {
public:
    // The next input line, without its line end and cut to maxLineLength;
    // false once input has ended.
    using Fetch = std::function<bool(std::string&)>;
    explicit LineKeys(Fetch fetch) : fetch_(std::move(fetch)) {}

    // Whether a line that a key wait looked at is waiting.
    bool pending() const { return peeked_; }
    // Throw away the waiting line, if any, and give it back.
    std::optional<std::string> discard();
    // Look at the next line, which stays waiting; false at the end of input.
    bool peek();
    // The waiting line, or else the next one; false at the end of input.
    bool take(std::string& line);
    // The key that a line read as a key press gives.
    static char keyOf(const std::string& line) { return line.empty() ? '\n' : line[0]; }

    // The key operations of a console whose input these lines are: each
    // sends the console's queued text first, and the end of the input ends
    // the program through the console. The line thrown away, if any; the
    // next line, taken.
    std::optional<std::string> flushKeys(Console& screen);
    void waitForKey(Console& screen);
    std::string takeLine(Console& screen);

private:
    Fetch fetch_;
    bool peeked_ = false;
    std::string lookahead_;
};

}  // namespace torvak
