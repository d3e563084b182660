// torvak in a web page: the game on the page's terminal, kept in the page's
// storage after every answer, until the escape or the end of input; then
// the page offers a new game. The page says how the game begins: going on
// with the kept game, a new one, a recording loaded, or a recording only
// checked against the game.
#include "console/browser_console.h"
#include "console/page_journal.h"
#include "console/session.h"
#include "program/game_run.h"
#include "program/keeping_words.h"
#include "program/page_options.h"
#include "system/web_page.h"

#include <memory>
#include <string>

namespace {

using namespace torvak;

WorldFile pageWorld() { return builtInWorld(shippedWorld()); }

// The game on the page's terminal, its journal and transcript to the page
// as well (which saves them when the player asks), and what becomes of its
// kept game beside the terminal.
class PageFront : public GameFront {
public:
    explicit PageFront(WebPage& page) : page_(page) {}
    void told(const KeepingNews& news) override {
        const std::string words = pageWords(news);
        if (!words.empty()) page_.keepingNotice(words);
        if (news.what == KeepingNews::What::setAside) page_.setAside(news.aside);
    }
    bool begins(std::string_view journal) override {
        page_.recordingBegins(journal);
        return true;
    }
    // The recording and the transcript are the game as it now stands,
    // played back whole from its beginning.
    void goesOnFrom(std::string_view journal) override { page_.recordingBegins(journal); }
    void moves(std::size_t commands, std::size_t takenBack) override { page_.moves(commands, takenBack); }
    std::unique_ptr<Console> console() override { return std::make_unique<BrowserConsole>(page_); }
    void joins(Session& session) override {
        session.recordTo(page_, true);
        // A transcript saved after a reload holds the game from its
        // beginning.
        session.transcribeTo(page_, true);
    }
    void ended(int status) override { page_.ended(status); }

private:
    WebPage& page_;
};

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

// A recording checked: played through unseen, it fits, or the page hears
// why not.
class CheckFront : public GameFront {
public:
    void told(const KeepingNews& news) override { fault = news.why; }
    std::unique_ptr<Console> console() override { return std::make_unique<BrowserConsole>(silent_); }
    std::string fault;

private:
    SilentPage silent_;
};

}  // namespace

int main() {
    static WebPage page;
    std::string notices;
    GamePlan plan;
    plan.world = pageWorld;
    PageBegin begin = page.begin();
    if (begin.how == PageBegin::How::check) {
        plan.given = begin.journal;
        CheckFront check;
        playPlanned(plan, check);
        page.checked(check.fault);
        return 0;
    }
    plan.settings = parsePageOptions(page.query(), &notices);
    if (!notices.empty()) page.notice(notices);

    // The page's own world never comes back; a game that cannot be used
    // gives way to a new one.
    plan.worldComesBack = false;
    plan.anewAfterMisfit = true;
    static PageJournalStore store(page, [] { return page.calendarSeconds(); });
    if (!begin.key.empty()) {
        static constexpr KeptGame::Start starts[] = {KeptGame::Start::goOn, KeptGame::Start::afresh,
                                                     KeptGame::Start::given};
        plan.store = &store;
        plan.name = begin.key;
        plan.start = starts[static_cast<int>(begin.how)];
    }
    if (begin.how == PageBegin::How::given) {
        plan.given = begin.journal;
        plan.givenHow = Playback::goOn;
    }
    PageFront front(page);
    return playPlanned(plan, front);
}
