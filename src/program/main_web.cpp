// torvak in a web page: the game on the page's terminal, kept in the page's
// storage after every answer, until the escape or the end of input; then
// the page offers a new game. The page says how the game begins: going on
// with the kept game, a new one, a recording loaded, or a recording only
// checked against the game.
#include "console/browser_console.h"
#include "console/journal.h"
#include "console/page_journal.h"
#include "console/session.h"
#include "console/shown_text.h"
#include "system/web_page.h"
#include "core/adventure.h"
#include "play/turn.h"
#include "program/page_options.h"

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace torvak;

WorldFile pageWorld() { return builtInWorld(shippedWorld()); }

// A page that shows nothing and has nothing typed: a recording checked.
class SilentPage : public BrowserPage {
public:
    void show(std::string_view) override {}
    std::string takeTyped() override { return {}; }
    bool awaitTyped() override { return false; }
    void sleep(int) override {}
    std::int64_t calendarSeconds() override { return 0; }
    void reportError(std::string_view) override {}
};

// Why a recording does not fit the page's game, played through unseen;
// empty when it fits.
std::string misfit(const std::string& text) {
    const journal::Reading reading = journal::read(text);
    if (reading.refused()) return reading.fault;
    if (!reading.header) return "it is empty";
    SilentPage silent;
    BrowserConsole con(silent);
    Session session(con, {}, pageWorld);
    session.playBack(reading, Playback::show);
    auto game = std::make_unique<GameState>();
    try {
        playGame(*game, session);
    } catch (const ProgramEnd&) {
    }
    return session.playbackFaultText();
}

// The kept game that the page cannot use goes aside, never away, and the
// page says so.
void setAside(WebPage& page, PageJournal& kept, const std::string& why) {
    const std::string aside = kept.moveAside();
    if (aside.empty()) {
        page.keepingNotice("The game kept on this page cannot be used: " + shownText(why) +
                           "; nor can it be set aside (" + shownText(kept.fault()) +
                           "), so it stays, and this game is not kept.");
        return;
    }
    page.keepingNotice("The game kept on this page cannot be used: " + shownText(why) +
                       ". It is set aside, to be downloaded below, and a new game begins.");
    page.setAside(aside);
}

}  // namespace

int main() {
    static WebPage page;
    std::string notices;
    const SessionSettings settings = parsePageOptions(page.query(), &notices);
    PageBegin begin = page.begin();
    if (begin.how == PageBegin::How::check) {
        page.checked(misfit(begin.journal));
        return 0;
    }
    if (!notices.empty()) page.notice(notices);

    const journal::Header header{settings.seed};
    std::optional<PageJournal> kept;
    if (!begin.key.empty()) {
        static constexpr PageJournal::Start starts[] = {PageJournal::Start::goOn, PageJournal::Start::afresh,
                                                        PageJournal::Start::given};
        kept.emplace(page, begin.key, header, starts[static_cast<int>(begin.how)], begin.journal,
                     [](const std::string& why) {
                         page.keepingNotice("The game cannot be kept on this page: " + shownText(why) +
                                            ". It plays on; Download recording saves it in a file.");
                     });
        if (kept->state() == PageJournal::State::refused) setAside(page, *kept, kept->fault());
    }
    // A recording loaded into a page that does not keep its game.
    std::optional<journal::Reading> given;
    if (!kept && begin.how == PageBegin::How::given) given = journal::read(begin.journal);

    for (;;) {
        const bool goesOn = kept && kept->state() == PageJournal::State::goesOn;
        std::string recording = journal::headerLine(header);
        if (kept) recording = kept->text();
        else if (given) recording = begin.journal.substr(0, given->wholeBytes);
        page.recordingBegins(recording);
        BrowserConsole con(page);
        Session session(con, settings, pageWorld);
        if (kept) session.recordTo(*kept);
        session.recordTo(page);
        session.transcribeTo(page, true);
        if (goesOn) session.playBack(kept->reading(), Playback::goOn);
        if (given) session.playBack(*given, Playback::goOn);
        auto game = std::make_unique<GameState>();
        int status = exitInputEnded;
        try {
            playGame(*game, session);
        } catch (const ProgramEnd& end) {
            status = end.status;
        }
        if (session.playbackFault() == PlaybackFault::none) {
            con.flush();
            if (status == exitEscaped && kept) kept->remove();
            page.ended(status);
            return status;
        }
        // The game kept does not fit this page's: another version's castle.
        if (kept) {
            setAside(page, *kept, session.playbackFaultText());
        } else {
            page.keepingNotice("The recording cannot be played: " + shownText(session.playbackFaultText()) +
                               ". A new game begins.");
            given.reset();
        }
    }
}
