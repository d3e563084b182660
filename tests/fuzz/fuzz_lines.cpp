// fuzz_lines: any bytes as piped input, read as the piped console reads it:
// lines from a descriptor (DescriptorLines), and keys and lines taken from
// them (LineKeys), as the game asks for them. Each line must be what the
// input holds up to its line feed, without one carriage return before it,
// cut to the longest line kept at the start of a character that the cut
// would split, and never longer; the lines must come in order, a last line
// without its line end included, and then the end of the input.
//
// The input:
//   byte 1       how the game asks: bit by bit from the lowest, 1 a key
//                wait and a key read, 0 a line read; a throw-away of the
//                pending key (flushKeys) after every third ask
//   the rest     standard input
#include <cstdint>
#include <cstdio>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_input.h"
#include "console/utf8.h"
#include "fuzz_console.h"
#include "system/piped_console.h"

namespace {

using namespace torvak;

// The lines of the input, as the piped console must give them.
std::vector<std::string> expectedLines(std::string_view input) {
    std::vector<std::string> lines;
    while (!input.empty()) {
        std::size_t end = input.find('\n');
        std::string line(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t kept = line.size() <= maxLineLength ? line.size() : utf8::cutLength(line, maxLineLength);
        // A cut goes back only over the start of a character that would
        // reach past the limit.
        if (kept < line.size()) {
            if (kept > maxLineLength) fuzz::fail("the cut is past the limit");
            if (kept < maxLineLength) {
                const unsigned char lead = static_cast<unsigned char>(line[kept]);
                if (maxLineLength - kept > 3 || kept + utf8::leadLength(lead) <= maxLineLength)
                    fuzz::fail("the cut dropped more than a split character");
            }
        }
        line.resize(kept);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned asks = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string> expected = expectedLines(input);

    std::FILE* file = std::tmpfile();
    if (file == nullptr) return 0;
    if (!input.empty() && std::fwrite(input.data(), 1, input.size(), file) != input.size()) fuzz::fail("no temporary file");
    std::fflush(file);
    std::rewind(file);

    DescriptorLines lines(fileno(file));
    std::size_t taken = 0;  // lines taken from the descriptor so far
    LineKeys keys([&](std::string& line) {
        if (!lines.next(line)) return false;
        if (taken >= expected.size()) fuzz::fail("a line past the end of the input");
        if (line != expected[taken]) fuzz::fail("a line that is not what the input holds");
        ++taken;
        return true;
    });
    for (unsigned n = 0;; ++n) {
        if (n % 3 == 2) {
            std::optional<std::string> dropped = keys.discard();
            if (dropped && keys.pending()) fuzz::fail("a thrown-away key is still pending");
        }
        std::string line;
        if ((asks >> (n % 8)) & 1) {
            if (!keys.peek()) break;
            if (!keys.pending()) fuzz::fail("a key wait left no key pending");
            if (!keys.take(line)) fuzz::fail("a pending key could not be taken");
            char key = LineKeys::keyOf(line);
            if (line.empty() ? key != '\n' : key != line[0]) fuzz::fail("a key that is not its line's first");
        } else if (!keys.take(line)) {
            break;
        }
        if (keys.pending()) fuzz::fail("a taken line is still pending");
    }
    if (taken != expected.size()) fuzz::fail("the input ended before its last line");
    if (!lines.fault().empty()) fuzz::fail("a file read failed");
    std::fclose(file);
    return 0;
}
