#include "console/line_input.h"

namespace torvak {

void LineInputConsole::flushKeys() {
    flush();
    if (!peeked_) return;
    peeked_ = false;
    noteDiscarded(lookahead_);
}

void LineInputConsole::waitForKey() {
    flush();
    noteWait();
    if (peeked_) return;
    if (!fetchLine(lookahead_)) inputEnded();
    peeked_ = true;
}

std::string LineInputConsole::take() {
    flush();
    if (peeked_) {
        peeked_ = false;
        return std::move(lookahead_);
    }
    std::string line;
    if (!fetchLine(line)) inputEnded();
    return line;
}

char LineInputConsole::readKey() {
    std::string line = take();
    char key = line.empty() ? '\n' : line[0];
    noteKey(key);
    return key;
}

std::string LineInputConsole::readLine(LineUse) {
    std::string line = take();
    noteLine(line);
    return line;
}

}  // namespace torvak
