/*
 * Turns a KeepingNews into sentences by switching on its what, once for the command line and once
 * for the page. The command line's last words are made by restating the news as kept or unkept and
 * passing it back through commandLineWords, so that both moments share one wording. An empty
 * string means there is nothing to say.
 */
#include "program/keeping_words.h"

#include "console/shown_text.h"

namespace torvak {

using What = KeepingNews::What;

// world is read for busy alone and recording for recordingRefused alone; a caller with other news
// may pass either empty.
std::string commandLineWords(const KeepingNews& news, std::string_view world, std::string_view recording) {
    const std::string where = shownName(news.where);
    switch (news.what) {
        case What::kept:
            return "torvak: the game is kept in " + where +
                   "\ntorvak: start torvak on the same world file to go on, or with --new to start afresh\n";
        case What::unkept:
            // The test is on news.where itself, not on its shown form: without a name the reason
            // follows the colon directly, otherwise the name and a second colon come first.
            return "torvak: the game could not be kept: " + (news.where.empty() ? news.why : where + ": " + news.why) +
                   "\n";
        case What::gone: return {};
        case What::busy:
            return "torvak: the game kept for " + shownName(world) + " is being played already (" + where + ")\n";
        // The next start, not this one, begins anew: main.cpp leaves GamePlan::anewAfterMisfit
        // false.
        case What::setAside:
            return "torvak: the kept game " + where + " cannot be used: " + news.why + "; it is moved aside to " +
                   shownName(news.aside) + ", and the next start begins a new game\n";
        case What::notSetAside:
            // An empty fault here stands for no free name being left, so it gets words of its own.
            return "torvak: the kept game " + where + " cannot be used: " + news.why + "; nor can it be moved aside: " +
                   (news.fault.empty() ? std::string("every name for it is taken") : news.fault) + "\n";
        case What::stays:
            return "torvak: " + news.why + "; the game kept in " + where + " stays as it was (--new starts a new game)\n";
        case What::notRemoved:
            return "torvak: the game kept in " + where + " cannot be removed: " + where + ": " + news.fault + "\n";
        case What::recordingRefused:
            return "torvak: " + shownName(recording) + " cannot be replayed: " + news.why + "\n";
        case What::failing:
            return "torvak: the game cannot be kept in " + where + " now: " + news.why +
                   "; it plays on, and is kept again once the journal can be written\n";
        case What::keptAgain: return "torvak: the game is kept in " + where + " again, whole\n";
        case What::writtenAnew:
            return "torvak: the kept game " + where + " was removed or replaced during the game; it is written there anew\n";
    }
    // The switch has no default, so that a compiler can warn of a What without words; this return
    // serves a value outside the enumeration.
    return {};
}

// What a game that stops now leaves: after keeping that failed, the game
// as far as it was kept; kept again, the whole game.
std::string commandLineLastWords(const KeepingNews& news, std::string_view world) {
    switch (news.what) {
        case What::kept:
        case What::unkept:
        case What::gone: return commandLineWords(news, world, {});
        // The failure is final once the game stops, so it is reworded as unkept, which reads only
        // where and why; the last two fields stay empty.
        case What::failing: return commandLineWords({What::unkept, news.where, news.why, {}, {}}, world, {});
        case What::keptAgain: return commandLineWords({What::kept, news.where, {}, {}, {}}, world, {});
        // Empty words leave an earlier notice standing, since CommandLineFront prepares a new one
        // only for words that are not empty, or for gone.
        default: return {};
    }
}

// The page names no key: the game is the page's.
std::string pageWords(const KeepingNews& news) {
    switch (news.what) {
        case What::unkept:
            return "The game cannot be kept on this page: " + shownText(news.why) +
                   ". It plays on; Download recording saves it in a file.";
        // news.aside is not in the words, because PageFront::told hands it to the page separately.
        case What::setAside:
            return "The game kept on this page cannot be used: " + shownText(news.why) +
                   ". It is set aside, to be downloaded below, and a new game begins.";
        case What::notSetAside:
            return "The game kept on this page cannot be used: " + shownText(news.why) + "; nor can it be set aside (" +
                   shownText(news.fault.empty() ? std::string("every key for it is taken") : news.fault) +
                   "), so it stays, and this game is not kept.";
        case What::recordingRefused:
            // This holds because main_web.cpp sets anewAfterMisfit for the games whose news comes
            // here.
            return "The recording cannot be played: " + shownText(news.why) + ". A new game begins.";
        case What::failing:
            return "The game cannot be kept on this page now: " + shownText(news.why) +
                   ". It plays on, and is kept again once the storage takes it; Download recording saves it in a file.";
        case What::keptAgain: return "The game is kept on this page again.";
        // PageFront::told shows no notice for empty words, so these pass silently on the page,
        // although the command line has words for all of them but gone.
        case What::writtenAnew:
        case What::kept:
        case What::gone:
        case What::busy:
        case What::stays:
        case What::notRemoved: return {};
    }
    return {};
}

}  // namespace torvak
