/*
 * Checks, cuts and builds UTF-8 text on top of the byte tests in the header, so validLength and
 * cutLength agree on which bytes begin a character and how long it is.
 */
#include "console/utf8.h"

namespace torvak::utf8 {

std::size_t validLength(std::string_view text) {
    if (text.empty()) return 0;
    unsigned char lead = static_cast<unsigned char>(text[0]);
    std::size_t need = leadLength(lead);
    // The size test comes before any later byte is read: e2 82 alone needs three bytes, has two,
    // and gives 0.
    if (need == 0 || text.size() < need) return 0;
    if (need == 1) return 1;
    if (!secondFits(lead, static_cast<unsigned char>(text[1]))) return 0;
    for (std::size_t i = 2; i < need; ++i) {
        if (!continuation(static_cast<unsigned char>(text[i]))) return 0;
    }
    return need;
}

std::size_t cutLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t end = limit;
    for (std::size_t back = 0; back < 3 && end > 0 && continuation(static_cast<unsigned char>(text[end])); ++back) {
        --end;
    }
    // Only a character that the limit cuts goes: one that ends before it
    // stays, whatever stray bytes follow.
    const unsigned char lead = static_cast<unsigned char>(text[end]);
    // With the bytes 61 e2 82 ac and limit 3, end steps back from 3 to 1; 1 + 3 passes the limit,
    // so the cut falls at 1.
    if (lead < 0xc0 || end + leadLength(lead) <= limit) return limit;
    return end;
}

std::string encode(char32_t c) {
    // U+20AC, for example, becomes e2 82 ac.
    if ((c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff) c = 0xfffd;
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

}  // namespace torvak::utf8
