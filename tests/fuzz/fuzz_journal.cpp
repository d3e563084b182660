// fuzz_journal: any bytes as a journal. The reader refuses it whole or
// gives records that are written back as exactly the bytes they came from,
// and a prefix of the bytes gives a prefix of the records; the game plays
// the records back, going on and shown, and ends by the end of its input,
// the escape or a fault of the journal, never otherwise. When the first
// byte is odd, every line of the rest gets a check that holds before it is
// read, so that the playback sees records of every kind in every order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/journal.h"
#include "console/session.h"
#include "play/turn.h"
#include "fuzz_console.h"
#include "support/shipped_world.h"

namespace {

using namespace torvak;

// Each line of text with a check that holds; a last line without a line
// end stays as it is, cut short.
std::string checkedLines(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        const std::string_view body = text.substr(at, end - at);
        char check[10];
        std::snprintf(check, sizeof check, " %08x", journal::crc32(body));
        out.append(body);
        out.append(check);
        out += '\n';
        at = end + 1;
    }
    return out;
}

bool samePrefix(const journal::Reading& part, const journal::Reading& whole) {
    if (part.refused()) return part.records.empty() && !part.header && part.wholeBytes == 0;
    if (part.records.size() > whole.records.size()) return false;
    for (std::size_t i = 0; i < part.records.size(); ++i)
        if (!(part.records[i] == whole.records[i])) return false;
    return true;
}

WorldFile shipped() {
    static const WorldFile file = [] {
        WorldFile f;
        f.found = true;
        f.name = "zelkdata.txt";
        f.contents = shippedWorldText();
        return f;
    }();
    return file;
}

// The game on the records, as how says; its exit status.
void playBack(const journal::Reading& reading, Playback how) {
    fuzz::FuzzScreen screen(7);
    screen.percentAllowed = true;  // typed lines played back may hold one
    Session session(screen, {}, shipped);
    session.playBack(reading, how);
    GameState game;
    int status = -1;
    try {
        playGame(game, session);
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    const bool faulty = session.playbackFault() != PlaybackFault::none;
    if (status != 0 && status != 1 && !(status == 2 && faulty)) fuzz::fail("a playback ended otherwise");
    if (faulty && status != 2) fuzz::fail("a fault of the journal without status 2");
    if (faulty && session.playbackFaultText().empty()) fuzz::fail("a fault without its words");
    if (how == Playback::goOn && status == 0 && session.playingBack()) fuzz::fail("records left unplayed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text(bytes);
    if (!bytes.empty() && (data[0] & 1) != 0) text = checkedLines(bytes.substr(1));

    const journal::Reading reading = journal::read(text);
    if (reading.refused()) {
        if (reading.header || !reading.records.empty() || reading.wholeBytes != 0) fuzz::fail("a refusal with records");
        return 0;
    }
    if (reading.wholeBytes > text.size()) fuzz::fail("more bytes read than there are");
    if (!reading.header && !text.empty()) fuzz::fail("a text read without its header");
    std::string written = reading.header ? journal::headerLine(*reading.header) : std::string();
    for (const journal::Record& r : reading.records) written += journal::recordLine(r);
    if (written != std::string_view(text).substr(0, reading.wholeBytes)) fuzz::fail("records written otherwise");
    const std::size_t cut = journal::crc32(bytes) % (text.size() + 1);
    if (!samePrefix(journal::read(std::string_view(text).substr(0, cut)), reading))
        fuzz::fail("a prefix read as another game");
    if (!reading.header) return 0;

    playBack(reading, Playback::goOn);
    playBack(reading, Playback::show);
    return 0;
}
