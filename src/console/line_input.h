// Keys taken from lines: where input is not a keyboard (a pipe, a file, a
// test script), each key press is one input line. A key wait looks ahead at
// the next line; reading a key takes the first character of a line (a line
// end for an empty one) and uses the whole line up.
#pragma once

#include <string>

#include "console/console.h"
#include "console/utf8.h"

namespace torvak {

// Cut a typed line to what the game keeps, maxLineLength bytes, at the
// start of a UTF-8 character: the bytes of one cut in two go with the rest
// (utf8::cutLength).
inline void cutLine(std::string& line) { line.resize(utf8::cutLength(line, maxLineLength)); }

class LineInputConsole : public virtual Console {
public:
    bool keyPending() override { return peeked_; }
    // Only a line that a key wait looked at and that nothing read is a
    // pending key press; nothing else is thrown away.
    void flushKeys() override;
    void waitForKey() override;
    char readKey() override;
    std::string readLine(LineUse use) override;
    using Console::readLine;

protected:
    // The next input line, without its line end and cut to maxLineLength;
    // false once input has ended.
    virtual bool fetchLine(std::string& line) = 0;
    // Hooks for the scripted console's record of what happened.
    virtual void noteDiscarded(const std::string&) {}
    virtual void noteKey(char) {}
    virtual void noteLine(const std::string&) {}
    virtual void noteWait() {}

private:
    std::string take();

    bool peeked_ = false;
    std::string lookahead_;
};

}  // namespace torvak
