// Games of the transcript suite recorded in a journal, on a plain session
// over the scripted screen (no forced random numbers: a journal holds only
// what a real run's game takes), for the tests of the journal, its reader
// and its playback, and the journal's fuzz target.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/journal.h"
#include "console/kept_game.h"
#include "console/session.h"
#include "play/turn.h"
#include "support/moves.h"
#include "support/scripted_console.h"

namespace torvak::journal {

// A record as a failing test shows it: its line.
inline void PrintTo(const Record& record, std::ostream* out) { *out << recordLine(record); }

}  // namespace torvak::journal

namespace torvak::testing {

inline const std::string transcriptsFolder = TORVAK_SOURCE_DIR "/tests/transcripts/";

// A journal's lines as they are kept, and how far the game had got when
// each record was taken: the input lines not yet used and the length of the
// scripted screen's transcript. A world's record is kept later, with the
// next one: its mark is none.
struct JournalCapture : JournalSink {
    explicit JournalCapture(ScriptedScreen* screen = nullptr) : screen_(screen) {}

    std::string text;
    struct Mark {
        std::size_t inputLeft;   // a line that a key wait looked at included
        std::size_t transcript;
    };
    std::vector<std::optional<Mark>> marks;

    void keep(std::string_view lines, bool) override {
        text.append(lines);
        if (screen_ == nullptr) return;
        for (std::size_t end = lines.find('\n'); end + 1 < lines.size(); end = lines.find('\n', end + 1))
            marks.emplace_back();
        marks.push_back(Mark{screen_->inputLeft(), screen_->transcript().size()});
    }

private:
    ScriptedScreen* screen_;
};

// A world source of one text, named as the moves name it.
inline WorldSource worldOf(const Moves& moves) {
    WorldFile file;
    file.found = true;
    file.name = moves.world.empty() ? "zelkdata.txt" : moves.world;
    bool ok = true;
    file.contents = moves.world.empty() ? shippedWorldText() : readWholeFile(moves.folder + moves.world, ok);
    return [file] { return file; };
}

// A game of moves played on a session over a scripted screen whose
// calendar starts at calendar (its adventures seeded by it unless settings
// say otherwise), with what it recorded.
struct RecordedGame {
    ScriptedScreen screen;
    JournalCapture journal{&screen};
    int status = -1;

    explicit RecordedGame(std::uint32_t calendar) : screen(calendar) {}
};

inline void playRecorded(RecordedGame& played, const Moves& moves, const SessionSettings& settings = {}) {
    for (const auto& [random, line] : moves.steps)
        if (!random) played.screen.type(line);
    // A journal begins with its header, which its file's maker writes.
    played.journal.text = journal::headerLine({settings.seed});
    Session session(played.screen, settings, worldOf(moves));
    session.recordTo(played.journal);
    GameState game;
    try {
        playGame(game, session);
    } catch (const ProgramEnd& end) {
        played.status = end.status;
    }
}

// A text handed on in pieces of a given size, counting what it handed;
// it may fail at a byte, as a store's piece missing or a disk's fault does.
class PiecesOf : public journal::TextSource {
public:
    PiecesOf(std::string_view text, std::size_t piece) : text_(text), piece_(piece) {}
    std::size_t failAt = std::string::npos;
    Got failure = Got::unreadable;
    std::size_t handed = 0;

    Got more(std::string& to, std::string& why) override {
        if (handed >= failAt) {
            why = "the disk failed";
            return failure;
        }
        if (handed == text_.size()) return Got::end;
        const std::size_t n = std::min({piece_, text_.size() - handed, failAt - handed});
        to.append(text_.substr(handed, n));
        handed += n;
        return Got::more;
    }

private:
    std::string_view text_;
    std::size_t piece_;
};

// The records of a kept game that goes on, read to their stop as a
// playback reads them.
inline std::vector<journal::Record> recordsOf(KeptGame& kept) {
    std::vector<journal::Record> records;
    while (journal::Record* r = kept.records().next()) records.push_back(*r);
    return records;
}

// The input lines of moves, as a scripted screen takes them.
inline std::vector<std::string> inputOf(const Moves& moves) {
    std::vector<std::string> lines;
    for (const auto& [random, line] : moves.steps)
        if (!random) lines.push_back(line);
    return lines;
}

}  // namespace torvak::testing
