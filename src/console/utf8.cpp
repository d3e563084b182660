#include "console/utf8.h"

namespace torvak::utf8 {

std::size_t validLength(std::string_view text) {
    if (text.empty()) return 0;
    unsigned char lead = static_cast<unsigned char>(text[0]);
    std::size_t need = leadLength(lead);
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
    if (lead < 0xc0 || end + leadLength(lead) <= limit) return limit;
    return end;
}

}  // namespace torvak::utf8
