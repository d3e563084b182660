/*
 * Readies the arguments and write signals for a run, and at its end may wait for a key.
 */
#include "system/program_session.h"

namespace torvak {

ProgramSession::ProgramSession(int argc, char* argv[])
    : arguments_(systemArguments(argc, argv)), asksBeforeClosing_(takeOwnWindow()) {
    setWriteSignals();
    // These point into the strings' own buffers, so arguments_ must not change afterwards.
    for (std::string& argument : arguments_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
}

int ProgramSession::end(int status) {
    if (asksBeforeClosing_) askBeforeClosing();
    return status;
}

}  // namespace torvak
