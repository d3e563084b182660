// fuzz_page: the game in its web page, on any address and any typing. The
// address's query is read into the settings, which take only values in
// range and name each value refused, and each setting given more than once,
// on a line of its setting. Then the game plays the built-in world on the
// page's console, which gets the typed bytes in bursts as the page would
// hand them over, while the terminal is fitted to new widths; everything
// shown is played on the model of a terminal that rewraps
// (support/model_screen.h), which must take every byte, and after every
// line read the line's rows must show the prompt and the line as typed.
//
// The input:
//   up to a NUL  the address's query ("?seed=7&pace=0")
//   a byte       the terminal's first width, 10 to 134 columns (by its low
//                five bits), and whether the game is seeded by the query
//                or by this byte (bit 7)
//   the rest     what is typed; 0xff ends a burst (the page hands over what
//                was typed so far), and 0xfe with the byte after it fits
//                the terminal to a new width, as that byte gives one
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/browser_console.h"
#include "console/session.h"
#include "console/shown_text.h"
#include "core/adventure.h"
#include "play/turn.h"
#include "program/page_options.h"
#include "fuzz_console.h"
#include "support/model_screen.h"
#include "support/shipped_world.h"

namespace {

using namespace torvak;

std::size_t widthOf(unsigned char byte) { return 10 + 4 * static_cast<std::size_t>(byte & 0x1f); }

class FuzzPage : public BrowserPage {
public:
    FuzzPage(std::string_view typing, std::size_t width) : typing_(typing), width_(width), model_(width) {}

    void show(std::string_view bytes) override {
        if (!model_.play(bytes)) fuzz::fail(("the page showed what a terminal cannot take: " + model_.why()).c_str());
        idle();
    }
    std::string takeTyped() override {
        std::string out;
        out.swap(typed_);
        return out;
    }
    // The next burst of typing, and the fits before it.
    bool awaitTyped() override {
        sinceInput_ = 0;
        while (!typing_.empty()) {
            unsigned char b = static_cast<unsigned char>(typing_.front());
            typing_.remove_prefix(1);
            if (b == 0xff) return true;
            if (b == 0xfe && !typing_.empty()) {
                const std::size_t width = widthOf(static_cast<unsigned char>(typing_.front()));
                typing_.remove_prefix(1);
                // A fit to the width the terminal has leaves its rows as they
                // are, as xterm.js does.
                if (width != width_) model_.resize(width);
                width_ = width;
                return true;
            }
            typed_ += static_cast<char>(b);
        }
        return !typed_.empty();
    }
    void sleep(int ms) override {
        if (ms < 0) fuzz::fail("a pause of less than nothing");
        idle();
    }
    std::int64_t calendarSeconds() override { return 1; }
    void reportError(std::string_view) override {}
    std::size_t columns() override { return width_; }
    void expecting(PageInput what) override { expecting_ = what; }

    PageInput waitsFor() const { return expecting_; }
    const testing::ModelScreen& model() const { return model_; }

private:
    // Far more steps without input than any turn takes: a loop that never
    // waits for the player.
    void idle() {
        if (++sinceInput_ > 200000) fuzz::fail("the game runs on without reading input");
    }

    std::string_view typing_;
    std::string typed_;
    std::size_t width_;
    testing::ModelScreen model_;
    PageInput expecting_ = PageInput::none;
    long sinceInput_ = 0;
};

// The console of the page, checking the screen after each line read: the
// line's rows, read as one text, end with the line as typed.
class CheckedConsole : public BrowserConsole {
public:
    explicit CheckedConsole(FuzzPage& page) : BrowserConsole(page), page_(page) {}
    std::string readLine(LineUse use) override {
        std::string line = BrowserConsole::readLine(use);
        if (page_.waitsFor() != PageInput::none) fuzz::fail("the page still waits for a line that was read");
        const testing::ModelScreen& m = page_.model();
        if (m.row() == 0 || m.col() != 0) fuzz::fail("a line read did not leave the cursor on a new row");
        const std::size_t last = m.row() - 1;
        const std::string shown = m.joined(m.runStart(last), last);
        std::string tail = line;
        while (!tail.empty() && tail.back() == ' ') tail.pop_back();
        if (!std::string_view(shown).ends_with(tail)) fuzz::fail("the screen does not show the line read");
        return line;
    }
    using BrowserConsole::readLine;

private:
    FuzzPage& page_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string world = shippedWorldText();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos || nul + 1 >= input.size()) return 0;
    const std::string_view query = input.substr(0, nul);
    const unsigned char setup = static_cast<unsigned char>(input[nul + 1]);
    const std::string_view typing = input.substr(nul + 2);

    std::string notices;
    SessionSettings settings = parsePageOptions(query, &notices);
    if (settings.pacePercent < 0 || settings.pacePercent > maxPacePercent) fuzz::fail("a pace out of range");
    if (settings.world) fuzz::fail("the page set a world file");
    std::string again;
    SessionSettings second = parsePageOptions(query, &again);
    if (again != notices || second.seed != settings.seed || second.pacePercent != settings.pacePercent)
        fuzz::fail("the same address read otherwise");
    std::string_view rest = notices;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) fuzz::fail("a notice without its line end");
        std::string_view line = rest.substr(0, end);
        if (line.find(" was not taken: ") == std::string_view::npos && line.find(" is given ") == std::string_view::npos)
            fuzz::fail("a notice that names no value and no setting given twice");
        if (shownText(line) != line) fuzz::fail("a notice that shows a value as it was typed");
        rest.remove_prefix(end + 1);
    }
    if ((setup & 0x80) != 0) settings.seed = setup;

    FuzzPage page(typing, widthOf(setup));
    CheckedConsole con(page);
    Session session(con, settings, [] { return builtInWorld(world); });
    GameState game;
    try {
        playGame(game, session);
    } catch (const ProgramEnd& end) {
        if (end.status != exitInputEnded && end.status != exitEscaped) fuzz::fail("the page's game ended otherwise");
    }
    return 0;
}
