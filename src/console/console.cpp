/*
 * Sends queued text in one piece, and ends the program by throwing ProgramEnd after a last flush.
 */
#include "console/console.h"

namespace torvak {

void Console::flush() {
    if (pending_.empty()) return;
    std::string out;
    // The queue is emptied before emit runs, so no text is sent twice.
    out.swap(pending_);
    emit(out);
}

void Console::endProgram(int status) {
    flush();
    throw ProgramEnd{status};
}

void Console::inputEnded() {
    write("\n");
    endProgram(0);
}

}  // namespace torvak
