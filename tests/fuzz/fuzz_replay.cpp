// fuzz_replay: a game recorded and played back. Any typed lines and key
// presses play a game on the shipped world, recorded in a journal and
// transcribed; the journal read back must be whole, and shown (as --replay
// shows it, on another calendar and with no input at all) it must give the
// same screen, byte for byte, the same clears, the same end and the same
// transcript. Gone on with (as a kept game at a new start), its playback is
// unseen and the game goes on to the same end, its last screen the one the
// game showed last.
//
// The input:
//   byte 1       the calendar's start (the adventures are seeded by it), or,
//                with bit 7, the seed of --seed (the byte's low bits)
//   the rest     input lines, split at line feeds, each byte made a
//                printable one (the scripted screen echoes a typed line as
//                it is, where a terminal shows its other bytes in a form of
//                their own; the journal's escapes are fuzz_journal's)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/journal.h"
#include "console/session.h"
#include "core/adventure.h"
#include "play/turn.h"
#include "fuzz_console.h"
#include "support/scripted_console.h"
#include "support/shipped_world.h"
#include "support/world_lines.h"

namespace {

using namespace torvak;

const std::string& world() {
    static const std::string text = shippedWorldText();
    return text;
}

// The shipped world as zelkdata.txt, its text read once.
const WorldSource& shipped() {
    static const WorldSource source = testing::worldOfText(world());
    return source;
}

struct Capture : JournalSink {
    std::string text;
    void keep(std::string_view lines, bool) override { text.append(lines); }
};

struct Transcript : TranscriptSink {
    std::string text;
    void append(std::string_view more) override { text.append(more); }
};

// A game played on a session: its status.
int played(Session& session) {
    GameState game;
    try {
        playGame(game, session);
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    fuzz::fail("the game ended without ending the program");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (world().empty()) fuzz::fail("the shipped world file could not be read");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto first = static_cast<unsigned char>(input[0]);
    SessionSettings settings;
    if ((first & 0x80) != 0) settings.seed = first & 0x7f;

    ScriptedScreen screen(1000u + first);
    for (std::string_view rest = input.substr(1); !rest.empty();) {
        const std::size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        for (char& c : line) c = static_cast<char>(0x20 + static_cast<unsigned char>(c) % 95);
        screen.type(line);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    Capture journal;
    journal.text = journal::headerLine({settings.seed});
    Transcript transcript;
    int status = 0;
    {
        Session session(screen, settings, shipped());
        session.recordTo(journal);
        session.transcribeTo(transcript);
        status = played(session);
    }
    const journal::Reading reading = journal::read(journal.text);
    if (reading.refused()) fuzz::fail("the journal written is refused");
    if (reading.wholeBytes != journal.text.size()) fuzz::fail("the journal written is not whole");

    // Shown: the same game, seen as it was played.
    ScriptedScreen shownScreen(77);
    Transcript shownTranscript;
    int shownStatus = 0;
    {
        Session session(shownScreen, {}, shipped());
        session.transcribeTo(shownTranscript);
        session.playBack(reading, Playback::show);
        shownStatus = played(session);
        if (session.playbackFault() != PlaybackFault::none) fuzz::fail("the recording does not fit its game");
    }
    if (shownStatus != status) fuzz::fail("shown, the game ends otherwise");
    if (shownScreen.screen() != screen.screen()) fuzz::fail("shown, the screen is another");
    if (shownScreen.clears() != screen.clears()) fuzz::fail("shown, the screen is cleared otherwise");
    if (shownTranscript.text != transcript.text) fuzz::fail("shown, the transcript is another");

    // Gone on with: unseen, then its last screen.
    ScriptedScreen goneOnScreen(88);
    Capture more;
    {
        Session session(goneOnScreen, {}, shipped());
        session.recordTo(more);
        session.playBack(reading, Playback::goOn);
        if (played(session) != status) fuzz::fail("gone on with, the game ends otherwise");
        if (session.playbackFault() != PlaybackFault::none) fuzz::fail("the kept game does not fit its game");
    }
    if (!more.text.empty()) fuzz::fail("gone on with, the game took an answer of its own");
    const std::string& last = goneOnScreen.screen();
    if (last.empty() || !screen.screen().ends_with(last)) fuzz::fail("gone on with, the last screen is another");
    return 0;
}
