// The journal's format and its reader: each record's line as doc/journal.md
// shows it, the checks, the escapes, what is read from damaged texts, and a
// real game's journal cut at every byte and changed at every byte: the
// reader gives a prefix of the game's records or refuses the journal,
// never anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/journal.h"
#include "support/journal_games.h"

namespace torvak {
namespace {

using journal::Header;
using journal::Reading;
using journal::Record;

// A line with a check that holds, whatever its body.
std::string checkedLine(const std::string& body) {
    // Eight hex digits and the terminating zero; %08x keeps the leading zeros, so the check has
    // the same width for each body.
    char check[9];
    std::snprintf(check, sizeof check, "%08x", journal::crc32(body));
    return body + " " + check + "\n";
}

// The journal's check is CRC-32, whose published check value is the one for "123456789". The world
// digest is 64-bit FNV-1a: with no input it gives the offset basis unchanged. Another variant of
// either would make existing journals unreadable.
TEST(JournalChecks, TheCrcAndTheDigestAreTheStandardOnes) {
    // The check values of their definitions.
    EXPECT_EQ(journal::crc32("123456789"), 0xcbf43926u);
    EXPECT_EQ(journal::crc32(""), 0u);
    EXPECT_EQ(journal::worldDigest(""), 0xcbf29ce484222325u);
    EXPECT_EQ(journal::worldDigest("a"), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(journal::worldDigest("foobar"), 0x85944171f73967e8u);
}

// A world is its lines as the game reads them: the same world whatever its
// line ends, another where a line differs by a byte (a CR that ends no
// line stands in it).
TEST(JournalChecks, AWorldsDigestIsOfItsLinesWithoutTheirLineEnds) {
    using journal::worldLinesDigest;
    const std::uint64_t lf = worldLinesDigest("12\nsword\n");
    for (const char* same : {"12\r\nsword\r\n", "12\nsword", "12\r\nsword", "12\r\nsword\n"}) {
        EXPECT_EQ(worldLinesDigest(same), lf) << ::testing::PrintToString(same);
    }
    // A file with LF line ends, the last one too, has the digest of its
    // bytes: what every journal before the lines' digest holds for it.
    EXPECT_EQ(lf, journal::worldDigest("12\nsword\n"));
    for (const char* other : {"12\nswords\n", "12\rsword\n", "12\r\r\nsword\n", "12\nsword\r", "12\n\nsword\n",
                              "12sword\n"}) {
        EXPECT_NE(worldLinesDigest(other), lf) << ::testing::PrintToString(other);
    }
    EXPECT_EQ(worldLinesDigest(""), journal::worldDigest(""));
}

// The expected bodies are spelled out, so a change of format fails here even if writer and reader
// change together. Digests are padded to 16 digits, a backslash is doubled, and bytes outside
// printable ASCII are escaped one by one, so a two-byte character becomes two escapes. A space is
// written as it is: the key record for it ends in two spaces, and an empty line still has the
// space after its use.
TEST(JournalFormat, EachRecordIsOneLineWithItsCheck) {
    struct Case {
        Record record;
        std::string body;
    } cases[] = {
        {Record::ofSeed(24), "seed 24"},
        {Record::ofSeed(4294967295u), "seed 4294967295"},
        {Record::ofWorld(0x5f0c3a11e6b2d4a8u, "zelkdata.txt"), "world 5f0c3a11e6b2d4a8 zelkdata.txt"},
        {Record::ofWorld(0x1, "my worlds\\castle.txt"), "world 0000000000000001 my worlds\\\\castle.txt"},
        {Record::ofWait(), "wait"},
        {Record::ofKey('y'), "key y"},
        {Record::ofKey(' '), "key  "},
        {Record::ofKey('\n'), "key \\x0a"},
        {Record::ofLine("go north", LineUse::command), "line command go north"},
        {Record::ofLine("", LineUse::command), "line command "},
        {Record::ofLine("1 6", LineUse::answer), "line answer 1 6"},
        {Record::ofLine("take \x1b[2Jsword\\ \xc3\xa9", LineUse::command),
         "line command take \\x1b[2Jsword\\\\ \\xc3\\xa9"},
    };
    for (const Case& c : cases) EXPECT_EQ(journal::recordLine(c.record), checkedLine(c.body));
    // A header with a seed names it; one without says "clock". The 1 before "seeds" is the
    // format's version, which the reader checks.
    EXPECT_EQ(journal::headerLine(Header{24u}), checkedLine("torvak-journal 1 seeds 24"));
    EXPECT_EQ(journal::headerLine(Header{}), checkedLine("torvak-journal 1 seeds clock"));
    // The check of one line, as zlib.crc32 gives it.
    EXPECT_EQ(checkedLine("wait"), "wait 7dee83e5\n");
}

TEST(JournalFormat, EveryByteIsEscapedAndComesBackAsItWas) {
    std::string all;
    // The counter is an int because an unsigned char would wrap at 255 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string text = journal::escaped(all);
    // Where char is signed, bytes from 0x80 up are negative and fail the first comparison, so an
    // unescaped one is caught there as well.
    for (char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "printable ASCII alone";
    EXPECT_EQ(journal::unescaped(text), all);
    // The one form of each byte: nothing else comes back.
    for (const char* odd : {"\\", "\\x4", "\\x41", "\\X0a", "\\x0A", "\\n", "a\tb", "\xc3\xa9"})
        EXPECT_EQ(journal::unescaped(odd), std::nullopt) << odd;
}

// Takes the extremes through writer and reader: a zero byte as a key, a digest with its top bit
// set and a line of exactly maxLineLength. The header's seed 7 and the first record's seed differ
// on purpose of the table, and the reader accepts this: it does not compare the two.
TEST(JournalFormat, TheRecordsOfBothHeadersReadBackAsTheyWereWritten) {
    const std::vector<Record> records = {
        Record::ofSeed(1766380800u), Record::ofWorld(0xfedcba9876543210u, "castle.txt"), Record::ofWait(),
        Record::ofLine("take sword", LineUse::command), Record::ofLine("2", LineUse::answer), Record::ofKey('n'),
        Record::ofKey('\0'),         Record::ofLine(std::string(maxLineLength, 'x'), LineUse::command),
    };
    for (const Header& header : {Header{}, Header{7u}}) {
        std::string text = journal::headerLine(header);
        for (const Record& r : records) text += journal::recordLine(r);
        const Reading reading = journal::read(text);
        EXPECT_FALSE(reading.refused()) << reading.fault;
        EXPECT_EQ(reading.header, header);
        EXPECT_EQ(reading.records, records);
        // With nothing left out, the whole bytes reach the end of the text.
        EXPECT_EQ(reading.wholeBytes, text.size());
    }
}

TEST(JournalReader, OnlyALastLineCutShortOrUncheckedIsLeftOut) {
    const std::string header = journal::headerLine({});
    const std::string wait = journal::recordLine(Record::ofWait());
    // The body is "key y", so index 4 is the key itself; changing it leaves a well-formed line
    // with the old check.
    const std::string key = journal::recordLine(Record::ofKey('y'));
    std::string unchecked = key;
    unchecked[4] = 'n';  // the check no longer holds
    struct Case {
        const char* what;
        std::string text;
        std::size_t records;  // read, when not refused
        std::size_t lost;     // the bytes of a last line left out
        std::string fault;    // a part of the refusal's words; empty: not refused
    } cases[] = {
        {"nothing", "", 0, 0, ""},
        {"the header alone", header, 0, 0, ""},
        {"whole records", header + wait + key, 2, 0, ""},
        {"the last line cut short", header + wait + key.substr(0, 5), 1, 5, ""},
        {"the last line cut before its line end", header + wait + key.substr(0, key.size() - 1), 1,
         key.size() - 1, ""},
        {"the last line unchecked", header + wait + unchecked, 1, unchecked.size(), ""},
        {"the last line empty", header + wait + "\n", 1, 1, ""},
        {"a line before the last unchecked", header + unchecked + wait, 0, 0, "line 2 is damaged"},
        {"an empty line before the last", header + "\n" + wait, 0, 0, "line 2 is damaged"},
        {"an unchecked line then a cut one", header + unchecked + key.substr(0, 3), 0, 0, "line 2 is damaged"},
        {"the header cut short", header.substr(0, 10), 0, 0, "header is damaged"},
        {"the header unchecked", "torvak-journal 1 seeds clock 00000000\n" + wait, 0, 0, "header is damaged"},
        {"another kind of file", "# torvak moves\nx\n", 0, 0, "header is damaged"},
        {"another format", checkedLine("moves 1 seeds clock") + wait, 0, 0, "not a torvak journal"},
        {"a later version", checkedLine("torvak-journal 2 seeds clock") + wait, 0, 0, "version 2"},
        {"a header without its seeds", checkedLine("torvak-journal 1"), 0, 0, "header is damaged"},
        {"seeds out of range", checkedLine("torvak-journal 1 seeds 4294967296"), 0, 0, "header is damaged"},
        {"a record unknown", header + checkedLine("jump 3") + wait, 0, 0, "line 2 holds no record"},
        {"an unknown record last", header + wait + checkedLine("jump 3"), 0, 0, "line 3 holds no record"},
        {"a key of two bytes", header + checkedLine("key ab"), 0, 0, "line 2 holds no record"},
        {"a seed with a sign", header + checkedLine("seed +4"), 0, 0, "line 2 holds no record"},
        {"a seed with a leading zero", header + checkedLine("seed 04"), 0, 0, "line 2 holds no record"},
        {"a world without a name", header + checkedLine("world 0123456789abcdef "), 0, 0, "line 2 holds no record"},
        {"a world's short digest", header + checkedLine("world 0123 x"), 0, 0, "line 2 holds no record"},
        {"a line of no use", header + checkedLine("line order go"), 0, 0, "line 2 holds no record"},
        {"a line too long", header + checkedLine("line command " + std::string(200, 'x')), 0, 0,
         "line 2 holds no record"},
        {"a wait with more", header + checkedLine("wait now"), 0, 0, "line 2 holds no record"},
        {"an escape never written", header + checkedLine("line command \\x41"), 0, 0, "line 2 holds no record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading reading = journal::read(c.text);
        if (c.fault.empty()) {
            EXPECT_FALSE(reading.refused()) << reading.fault;
            EXPECT_EQ(reading.records.size(), c.records);
            EXPECT_EQ(reading.header.has_value(), !c.text.empty());
            EXPECT_EQ(reading.wholeBytes, c.text.size() - c.lost);
        } else {
            EXPECT_NE(reading.fault.find(c.fault), std::string::npos) << reading.fault;
            EXPECT_FALSE(reading.header.has_value());
            EXPECT_TRUE(reading.records.empty());
            EXPECT_EQ(reading.wholeBytes, 0u);
        }
    }
}

// Keeps the documentation and the reader in step: editing the page's example without renewing its
// checks fails here.
TEST(JournalFormat, TheExampleOfTheFormatsPageReadsAsTheGameItDescribes) {
    bool ok = false;
    const std::string page = testing::readWholeFile(TORVAK_SOURCE_DIR "/doc/journal.md", ok);
    ASSERT_TRUE(ok);
    std::string example;
    // at stands on the newline before a line, so at + 5 skips it and the four spaces of the
    // indent. The first line without that indent, even a blank one, ends the example. If no
    // example is found the text stays empty, which is not refused, and the header comparison below
    // fails instead.
    for (std::size_t at = page.find("\n    torvak-journal"); at != std::string::npos && page.compare(at, 5, "\n    ") == 0;
         at = page.find('\n', at + 1)) {
        example += page.substr(at + 5, page.find('\n', at + 1) - at - 5) + "\n";
    }
    const Reading reading = journal::read(example);
    ASSERT_FALSE(reading.refused()) << reading.fault << "\n" << example;
    EXPECT_EQ(reading.header, Header{1u});
    EXPECT_EQ(reading.records.size(), 12u);
    EXPECT_EQ(reading.wholeBytes, example.size());
}

// The journal of a real game: the welcome, commands, fights with their
// answers, treasure, the dwarf and the escape.
class RealJournal : public ::testing::Test {
protected:
    // The fixture is made anew for each test, so the game is played again each time. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        testing::playRecorded(game, testing::readMoves(testing::transcriptsFolder + "win.in"));
        whole = journal::read(game.journal.text);
        ASSERT_FALSE(whole.refused()) << whole.fault;
        ASSERT_EQ(game.status, 1) << "the game is won";
        // A game that stopped early would leave too few lines for the cuts and changes to mean
        // much.
        ASSERT_GT(whole.records.size(), 30u);
    }

    // Whether reading is a refusal, or the first records of the whole game.
    ::testing::AssertionResult prefixOrRefused(const Reading& reading) const {
        // A refusal passes only if it is empty; a header or records beside a fault would let a
        // caller use half a journal.
        if (reading.refused()) {
            if (reading.records.empty() && !reading.header) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "refused, yet with records";
        }
        // Comes before the loop, which indexes the whole game's records by the reading's
        // positions.
        if (reading.records.size() > whole.records.size()) return ::testing::AssertionFailure() << "more records";
        for (std::size_t i = 0; i < reading.records.size(); ++i) {
            if (!(reading.records[i] == whole.records[i])) {
                return ::testing::AssertionFailure() << "record " << i + 1 << " differs";
            }
        }
        // A reading without a header passes, as for a cut at 0, where there is no text at all.
        if (reading.header && !(*reading.header == *whole.header)) return ::testing::AssertionFailure() << "header";
        return ::testing::AssertionSuccess();
    }

    testing::RecordedGame game{1};
    Reading whole;
};

TEST_F(RealJournal, CutAtEveryByteItIsAPrefixOfTheGameOrRefused) {
    const std::string& text = game.journal.text;
    // One past the header's newline, so a cut here keeps exactly the header line.
    const std::size_t headerEnd = text.find('\n') + 1;
    std::size_t lineEnds = 0;
    // Runs up to and including the full size, so the uncut journal is checked too.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const Reading reading = journal::read(std::string_view(text).substr(0, cut));
        ASSERT_TRUE(prefixOrRefused(reading)) << "cut at " << cut;
        // Cut 0 is left out because empty text is not refused. The cut just before the newline is
        // included: a header with a good check but no line end is still refused.
        if (cut > 0 && cut < headerEnd) {
            EXPECT_TRUE(reading.refused()) << "the header cut at " << cut;
        }
        if (cut >= headerEnd) {
            // Every whole line is read, and nothing of the cut one.
            EXPECT_FALSE(reading.refused()) << "cut at " << cut << ": " << reading.fault;
            // Each step adds the one byte at cut - 1, so counting it keeps the total current. The
            // first newline counted is the header's, hence lineEnds - 1 records.
            if (text[cut - 1] == '\n') ++lineEnds;
            EXPECT_EQ(reading.records.size(), lineEnds - 1) << "cut at " << cut;
            // The search starts at the last byte kept, so a cut right after a newline counts that
            // line as whole.
            EXPECT_EQ(reading.wholeBytes, text.rfind('\n', cut - 1) + 1) << "cut at " << cut;
        }
    }
}

TEST_F(RealJournal, ChangedAtAnyByteItIsAPrefixOfTheGameOrRefused) {
    const std::string& text = game.journal.text;
    // Starting at size - 2 steps over the final newline, so the one found ends the line before,
    // and lastLine is where the last line begins.
    const std::size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // No flip is zero, so each one really changes the byte. 0x20 turns a letter of a check's
        // hex digits into its capital, the same number, and this must be refused too: checks count
        // only in lower case.
        for (unsigned char flip : {0x01, 0x20, 0x80, 0xff}) {
            std::string changed = text;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            const Reading reading = journal::read(changed);
            ASSERT_TRUE(prefixOrRefused(reading)) << "changed at " << at;
            // Only the last line may be lost quietly: a change before it
            // refuses the journal, but for one to the line end before it,
            // which makes one unchecked last line of the two.
            if (at + 1 < lastLine) {
                EXPECT_TRUE(reading.refused()) << "changed at " << at;
            }
        }
    }
}

// The reader to its stop: the reading it gives.
Reading readAll(journal::TextSource& source) {
    journal::Reader reader(source);
    Reading reading;
    reading.header = reader.header();
    while (journal::Record* r = reader.next()) reading.records.push_back(*r);
    reading.wholeBytes = reader.wholeBytes();
    if (reader.stop() != journal::RecordSource::Stop::end) reading.fault = reader.fault();
    return reading;
}

// The same records, whatever the size of the pieces the text comes in, cut
// or whole: a piece ends anywhere in a line.
TEST_F(RealJournal, ReadInPiecesOfAnySizeItIsTheSameJournal) {
    const std::string& text = game.journal.text;
    for (std::size_t cut : {text.size(), text.size() - 5, text.find('\n') + 1}) {
        const Reading expected = journal::read(std::string_view(text).substr(0, cut));
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}, text.size()}) {
            SCOPED_TRACE("cut at " + std::to_string(cut) + ", pieces of " + std::to_string(piece));
            testing::PiecesOf source(std::string_view(text).substr(0, cut), piece);
            const Reading reading = readAll(source);
            EXPECT_EQ(reading.header, expected.header);
            EXPECT_EQ(reading.records, expected.records);
            EXPECT_EQ(reading.wholeBytes, expected.wholeBytes);
            EXPECT_FALSE(reading.refused()) << reading.fault;
        }
    }
}

// A long journal is read as its records are taken: the reader holds no more
// than a piece and a line ahead of them, however long it is.
TEST(JournalReader, ReadsALongJournalAsItsRecordsAreTaken) {
    std::string text = journal::headerLine({1});
    for (int i = 0; i < 100000; ++i) text += journal::recordLine(Record::ofLine("go north " + std::to_string(i), LineUse::command));
    ASSERT_GT(text.size(), 2'000'000u);
    constexpr std::size_t piece = 64 * 1024;
    testing::PiecesOf source(text, piece);
    journal::Reader reader(source);
    ASSERT_TRUE(reader.header());
    std::size_t records = 0;
    std::size_t ahead = 0;
    while (const journal::Record* r = reader.next()) {
        ASSERT_EQ(r->text, "go north " + std::to_string(records));
        ++records;
        ahead = std::max(ahead, source.handed - static_cast<std::size_t>(reader.wholeBytes()));
    }
    EXPECT_EQ(records, 100000u);
    EXPECT_EQ(reader.stop(), journal::RecordSource::Stop::end);
    EXPECT_EQ(reader.wholeBytes(), text.size());
    EXPECT_FALSE(reader.cutShort());
    EXPECT_LE(ahead, piece + journal::Reader::lineBytes) << "read ahead of the records";
}

// A line longer than any record is damaged, read no further than its end:
// the last one is no record, one before the last refuses the journal.
TEST(JournalReader, ALineLongerThanAnyRecordIsDamaged) {
    const std::string header = journal::headerLine({1});
    const std::string look = journal::recordLine(Record::ofLine("look", LineUse::command));
    const std::string longLine = checkedLine("line command " + std::string(journal::Reader::lineBytes, 'a'));
    struct Case {
        const char* what;
        std::string text;
        std::size_t records;
        std::string fault;
    } cases[] = {
        {"the last line, whole", header + look + longLine, 1, ""},
        {"the last line, cut short", header + look + longLine.substr(0, longLine.size() - 3), 1, ""},
        {"before the last", header + longLine + look, 0, "line 2 is damaged"},
        {"the header", checkedLine("torvak-journal 1 seeds " + std::string(journal::Reader::lineBytes, '1')) + look,
         0, "its header is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t piece : {std::size_t{1000}, c.text.size()}) {
            testing::PiecesOf source(c.text, piece);
            const Reading reading = readAll(source);
            EXPECT_EQ(reading.fault, c.fault);
            EXPECT_EQ(reading.records.size(), c.records);
            if (c.fault.empty()) {
                EXPECT_EQ(reading.wholeBytes, header.size() + look.size());
            }
        }
    }
}

// A source that fails part way: the records before it, then the reader
// stops with its words, refused where the store's own form failed,
// unreadable where the disk did; a failure at the very start reads no
// header.
TEST(JournalReader, ASourceThatFailsStopsTheRecordsThere) {
    const std::string text = journal::headerLine({1}) + journal::recordLine(Record::ofSeed(1)) +
                             journal::recordLine(Record::ofWait()) + journal::recordLine(Record::ofKey('y'));
    const std::size_t afterSeed = text.find("wait");
    for (auto failure : {journal::TextSource::Got::damaged, journal::TextSource::Got::unreadable}) {
        for (std::size_t at : {afterSeed, afterSeed + 3, std::size_t{0}}) {
            SCOPED_TRACE("failing at " + std::to_string(at));
            testing::PiecesOf source(text, 5);
            source.failAt = at;
            source.failure = failure;
            journal::Reader reader(source);
            EXPECT_EQ(reader.header().has_value(), at > 0);
            std::vector<Record> records;
            while (journal::Record* r = reader.next()) records.push_back(*r);
            EXPECT_EQ(records, at > 0 ? std::vector<Record>{Record::ofSeed(1)} : std::vector<Record>{});
            EXPECT_EQ(reader.stop(), failure == journal::TextSource::Got::damaged ? journal::RecordSource::Stop::refused
                                                                                  : journal::RecordSource::Stop::unreadable);
            EXPECT_EQ(reader.fault(), "the disk failed");
        }
    }
}

}  // namespace
}  // namespace torvak
