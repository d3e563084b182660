#include "system/piped_console.h"

#include <algorithm>

#include "system/sys_calls.h"

namespace torvak {

// Read more input into the buffer, dropping what was used; false once input
// has ended.
bool DescriptorLines::fill() {
    if (ended_) return false;
    buffer_.erase(0, pos_);
    pos_ = 0;
    char chunk[4096];
    std::size_t got = sys::readSome(fd_, chunk, sizeof chunk, &fault_);
    if (got == 0) {
        ended_ = true;
        return false;
    }
    buffer_.append(chunk, got);
    return true;
}

// Gather bytes up to the next line feed, keeping one more than a line may
// hold; what lies past that is skipped up to the line's end.
bool DescriptorLines::next(std::string& line) {
    line.clear();
    // One character more than is kept shows whether a carriage return
    // before the line feed is the line's own or part of its end.
    const std::size_t keep = maxLineLength + 1;
    bool any = false;
    for (;;) {
        if (pos_ == buffer_.size() && !fill()) {
            if (!any) return false;
            break;  // a last line without its line end
        }
        any = true;
        std::size_t end = buffer_.find('\n', pos_);
        std::size_t stop = end == std::string::npos ? buffer_.size() : end;
        if (line.size() < keep) line.append(buffer_, pos_, std::min(stop - pos_, keep - line.size()));
        if (end != std::string::npos) {
            pos_ = end + 1;
            if (line.size() < keep && !line.empty() && line.back() == '\r') line.pop_back();
            break;
        }
        pos_ = buffer_.size();
    }
    cutLine(line);
    return true;
}

PipedConsole::PipedConsole(int inFd, int outFd, bool plain)
    : SystemConsole(outFd, plain), lines_(inFd), keys_([this](std::string& line) {
          if (lines_.next(line)) return true;
          if (!lines_.fault().empty()) inputFailed(lines_.fault());
          return false;
      }) {}

}  // namespace torvak
