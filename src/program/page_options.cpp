#include "program/page_options.h"

#include <cstddef>
#include <vector>

#include "console/shown_text.h"
#include "console/utf8.h"
#include "program/option_table.h"

namespace torvak {

namespace {

// A name=value pair of the address as a notice shows it: in its safe form,
// cut between two characters.
std::string shownPair(std::string_view pair) {
    std::string shown = shownText(pair.substr(0, utf8::cutLength(pair, 40)));
    if (pair.size() > 40) shown += "...";
    return shown;
}

// The pairs of a list, "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& pairs) {
    std::string out;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0) out += i + 1 == pairs.size() ? " and " : ", ";
        out += pairs[i];
    }
    return out;
}

}  // namespace

SessionSettings parsePageOptions(std::string_view query, std::string* notices) {
    SessionSettings options;
    const auto table = optionTable();
    // For each setting: how often it is given, the value taken last, and
    // the values not taken; and the settings in the order they first come.
    struct Given {
        int times = 0;
        std::string taken;
        std::vector<std::string> refused;
    };
    std::vector<Given> given(table.size());
    std::vector<std::size_t> order;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        for (std::size_t k = 0; k < table.size(); ++k) {
            if (table[k].takes != Takes::setting || pair.substr(0, eq) != table[k].name) continue;
            if (given[k].times++ == 0) order.push_back(k);
            if (table[k].set(options, pair.substr(eq + 1))) given[k].taken = shownPair(pair);
            else given[k].refused.push_back(shownPair(pair));
        }
    }
    if (notices == nullptr) return options;
    for (std::size_t k : order) {
        const OptionFacts& setting = table[k];
        const Given& g = given[k];
        if (g.times < 2 && g.refused.empty()) continue;
        std::string used = g.taken.empty() ? std::string(setting.otherwise) : g.taken + " is used";
        std::string refused;
        if (!g.refused.empty()) {
            refused = listed(g.refused) + (g.refused.size() > 1 ? " were" : " was") + " not taken: ";
            refused += settingRule(setting);
        }
        if (g.times < 2) {
            *notices += refused + "; " + used + ".\n";
        } else {
            *notices += std::string(setting.name) + " is given " + std::to_string(g.times) + " times: " + used + ".";
            if (!refused.empty()) *notices += " " + refused + ".";
            *notices += '\n';
        }
    }
    return options;
}

}  // namespace torvak
