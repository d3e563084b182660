#include "system/leaving_notice.h"

#include <atomic>
#include <cstddef>

#include "system/sys_calls.h"

namespace torvak {

namespace {

// A fixed buffer, and its length published last: a handler that comes
// while the words change sees none rather than half of them.
constexpr std::size_t capacity = 2048;
char words[capacity];
std::atomic<std::size_t> length{0};

}  // namespace

void prepareLeavingNotice(std::string_view text) {
    length.store(0);
    const std::size_t n = text.size() < capacity ? text.size() : capacity;
    for (std::size_t i = 0; i < n; ++i) words[i] = text[i];
    length.store(n);
}

void writeLeavingNotice(bool onNewLine) {
    const std::size_t n = length.load();
    if (n == 0) return;
    if (onNewLine) sys::writeFromHandler(2, "\n", 1);
    sys::writeFromHandler(2, words, n);
}

}  // namespace torvak
