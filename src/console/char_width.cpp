/*
 * Measures UTF-8 text in terminal columns and finds where the cursor may stop in it. codePointAt
 * decodes one code point, codePointColumns looks up its width, and the other functions step
 * through text with these two. Offsets are in bytes, and invalid bytes are stepped over one at a
 * time, so the walks always move forward.
 */
#include "console/char_width.h"

#include <algorithm>

#include "console/char_width_table.h"
#include "console/utf8.h"

namespace torvak {

unsigned codePointColumns(char32_t c) {
    // Every character below the first range takes one column: ASCII and
    // the Latin letters, nearly all that a line holds, need no search.
    if (c < std::begin(widths::ranges)->first) return 1;
    const auto* end = std::end(widths::ranges);
    const auto* range = std::upper_bound(std::begin(widths::ranges), end, c,
                                         [](char32_t point, const widths::WidthRange& r) { return point < r.first; });
    // upper_bound gives the first range that begins after c, so the one before it is the only one
    // that can hold c. The early return above ensures that there is one. A c in a gap between
    // ranges takes one column.
    --range;
    return c <= range->last ? range->columns : 1;
}

char32_t codePointAt(std::string_view text, std::size_t at, std::size_t* length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const std::size_t size = lead < 0x80 ? 1 : utf8::validLength(text.substr(at));  // ASCII: one byte
    if (size <= 1) {
        *length = 1;
        return lead;
    }
    static constexpr unsigned char leadBits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    // The mask strips the length bits from the lead byte, and each later byte adds six bits: C3 A9
    // gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = lead & leadBits[size];
    for (std::size_t k = 1; k < size; ++k) c = c << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3f);
    *length = size;
    return c;
}

std::size_t columnsOf(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        columns += codePointColumns(codePointAt(text, at, &length));
    }
    return columns;
}

bool characterStarts(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    if (static_cast<unsigned char>(text[at]) < 0x80) return true;  // ASCII takes a column
    if (utf8::continuation(static_cast<unsigned char>(text[at]))) return false;
    std::size_t length = 0;
    return codePointColumns(codePointAt(text, at, &length)) > 0;
}

std::size_t nextCharacter(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    std::size_t length = 0;
    codePointAt(text, at, &length);
    at += length;
    // Passes over marks of no width; the text's end counts as a start, which stops the loop.
    while (!characterStarts(text, at)) {
        codePointAt(text, at, &length);
        at += length;
    }
    return at;
}

std::size_t previousCharacter(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    // In "e" followed by the mark CC 81, going back from 3 passes 2 (a continuation byte) and 1
    // (no columns) and stops at 0.
    --at;
    while (at > 0 && !characterStarts(text, at)) --at;
    return at;
}

}  // namespace torvak
