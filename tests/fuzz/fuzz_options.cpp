// fuzz_options: any command line. The input is split at NUL bytes into the
// arguments after the program's name. The reading must accept the line or
// say what is wrong with it in one line, a short one, that shows every
// argument in its safe form; reading the same line again gives the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/shown_text.h"
#include "fuzz_console.h"
#include "program/options.h"

namespace {

using namespace torvak;

struct Reading {
    bool ok;
    Options options;
    std::string error;
};

Reading readLine(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    Reading r;
    r.ok = parseOptions(static_cast<int>(arguments.size()), argv.data(), r.options, r.error);
    return r;
}

bool same(const Options& a, const Options& b) {
    return a.mode == b.mode && a.examined == b.examined && a.session.world == b.session.world &&
           a.session.seed == b.session.seed && a.session.pacePercent == b.session.pacePercent;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"torvak"};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        std::size_t end = rest.find('\0');
        arguments.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }

    Reading first = readLine(arguments);
    if (first.ok && !first.error.empty()) fuzz::fail("a command line accepted with an error");
    if (!first.ok) {
        if (first.error.empty()) fuzz::fail("a command line refused without a reason");
        if (shownText(first.error) != first.error) fuzz::fail("a message that is not in its safe form");
        // The longest message: its own words and two arguments cut short
        // (a world file given twice names both).
        if (first.error.size() > 2 * maxShownName + 100) fuzz::fail("a message too long");
    }
    if (first.ok) {
        const Options& o = first.options;
        if (o.session.world && o.session.world->empty()) fuzz::fail("an empty world file name accepted");
        if (o.examined && o.examined->empty()) fuzz::fail("an empty examined file name accepted");
        // --help and --version end the reading where they stand, after a
        // --check or --map perhaps, so only a game has nothing to examine.
        if (o.examined && o.mode == ProgramMode::play) fuzz::fail("a file to examine in a game");
        if (o.session.pacePercent < 0 || o.session.pacePercent > 400) fuzz::fail("a pace out of range");
    }

    Reading again = readLine(arguments);
    if (again.ok != first.ok || again.error != first.error || !same(again.options, first.options)) {
        fuzz::fail("the same command line read twice gave two readings");
    }
    return 0;
}
