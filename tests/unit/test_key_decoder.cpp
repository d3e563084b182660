// The key decoder: the keys that a terminal's bytes make, whole or cut
// across reads, and what it ignores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "support/keys.h"

namespace torvak {
namespace {

using Kind = EditKey::Kind;
using testing::ch;
using testing::decode;
using testing::key;

std::string describe(const std::vector<EditKey>& keys) {
    std::string s;
    for (const EditKey& k : keys) s += (k.kind == Kind::text ? "text:" + k.text : std::to_string(int(k.kind))) + " ";
    return s;
}

TEST(KeyDecoder, ReadsEachKeyFromItsBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<EditKey> keys;
    } cases[] = {
        {"letters and blanks", "go n", {ch("g"), ch("o"), ch(" "), ch("n")}},
        {"a two-byte character", "\xc3\xa9", {ch("\xc3\xa9")}},
        {"a three-byte character", "\xe2\x82\xac", {ch("\xe2\x82\xac")}},
        {"a four-byte character", "\xf0\x9f\x90\x89", {ch("\xf0\x9f\x90\x89")}},
        {"arrows (CSI)", "\x1b[A\x1b[B\x1b[C\x1b[D",
         {key(Kind::up), key(Kind::down), key(Kind::right), key(Kind::left)}},
        {"arrows (SS3)", "\x1bOA\x1bOB\x1bOC\x1bOD",
         {key(Kind::up), key(Kind::down), key(Kind::right), key(Kind::left)}},
        {"Home and End in every form", "\x1b[H\x1bOH\x1b[1~\x1b[7~\x01\x1b[F\x1bOF\x1b[4~\x1b[8~\x05",
         {key(Kind::home), key(Kind::home), key(Kind::home), key(Kind::home), key(Kind::home), key(Kind::end),
          key(Kind::end), key(Kind::end), key(Kind::end), key(Kind::end)}},
        {"Backspace as DEL and as Ctrl-H", "\x7f\x08", {key(Kind::backspace), key(Kind::backspace)}},
        {"Delete", "\x1b[3~", {key(Kind::del)}},
        {"the control keys", "\x15\x0b\x17\x04", {key(Kind::killToStart), key(Kind::killToEnd), key(Kind::killWord),
                                                  key(Kind::endOrDelete)}},
        {"Enter as LF, as CR, as CR LF", "\n\r\r\n", {key(Kind::enter), key(Kind::enter), key(Kind::enter)}},
        {"two line feeds are two Enters", "\n\n", {key(Kind::enter), key(Kind::enter)}},
        {"function keys", "\x1bOP\x1b[15~\x1b[24~", {key(Kind::ignored), key(Kind::ignored), key(Kind::ignored)}},
        {"Page Up, Page Down, Insert", "\x1b[5~\x1b[6~\x1b[2~",
         {key(Kind::ignored), key(Kind::ignored), key(Kind::ignored)}},
        {"keys with modifiers", "\x1b[1;2C\x1b[1;3D\x1b[3;5~\x1b[1;2P",
         {key(Kind::ignored), key(Kind::ignored), key(Kind::ignored), key(Kind::ignored)}},
        {"Ctrl-Left and Ctrl-Right in every form", "\x1b[1;5D\x1b[1;5C\x1b[5D\x1b[5C\x1bOd\x1bOc",
         {key(Kind::wordLeft), key(Kind::wordRight), key(Kind::wordLeft), key(Kind::wordRight), key(Kind::wordLeft),
          key(Kind::wordRight)}},
        {"Alt-B, Alt-F, Alt-D", "\x1b" "b\x1b" "f\x1b" "d", {key(Kind::wordLeft), key(Kind::wordRight),
                                                       key(Kind::killWordAfter)}},
        {"Ctrl-B, Ctrl-F, Ctrl-P, Ctrl-N", "\x02\x06\x10\x0e",
         {key(Kind::left), key(Kind::right), key(Kind::up), key(Kind::down)}},
        {"Ctrl-Y and Ctrl-L", "\x19\x0c", {key(Kind::yank), key(Kind::redrawLine)}},
        {"Alt and a letter", "\x1bxa", {key(Kind::ignored), ch("a")}},
        {"Alt and a two-byte character", "\x1b\xc3\xa9z", {key(Kind::ignored), ch("z")}},
        {"Alt and Enter", "\x1b\ra", {key(Kind::ignored), ch("a")}},
        {"ESC ESC begins afresh", "\x1b\x1b[D", {key(Kind::left)}},
        {"other control bytes", std::string("\x00\x09\x03\x1f", 4), {key(Kind::ignored), key(Kind::ignored),
                                                                     key(Kind::ignored), key(Kind::ignored)}},
        {"bytes that are not UTF-8", "\x80\xff\xc0\xaf", {key(Kind::ignored), key(Kind::ignored), key(Kind::ignored),
                                                          key(Kind::ignored)}},
        {"a C1 control in UTF-8", "\xc2\x9b" "a", {key(Kind::ignored), ch("a")}},
        {"the first non-control character", "\xc2\xa0", {ch("\xc2\xa0")}},
        {"an overlong three-byte form", "\xe0\x80\xaf", {key(Kind::ignored), key(Kind::ignored)}},
        {"a surrogate", "\xed\xa0\x80", {key(Kind::ignored), key(Kind::ignored)}},
        {"past U+10FFFF", "\xf4\x90\x80\x80", {key(Kind::ignored), key(Kind::ignored), key(Kind::ignored)}},
        {"a character cut short by a letter", "\xe2\x82" "b", {ch("b")}},
        {"a sequence broken by Enter", "\x1b[1\r", {key(Kind::enter)}},
        {"a mouse report", "\x1b[<0;3;4M", {key(Kind::ignored)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<EditKey> got = decode(c.bytes);
        EXPECT_EQ(got, c.keys) << describe(got);
    }
}

// A key whose bytes come in several reads comes out whole, with its last
// byte, and nothing comes out before.
TEST(KeyDecoder, AKeyCutAcrossReadsComesOutWithItsLastByte) {
    for (std::string bytes : {"\x1b[3~", "\x1bOP", "\xf0\x9f\x90\x89", "\x1b[1;5C", "\x1b\xc3\xa9"}) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        KeyDecoder d;
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
            EXPECT_FALSE(d.feed(static_cast<unsigned char>(bytes[i])).has_value()) << "byte " << i;
        EXPECT_TRUE(d.feed(static_cast<unsigned char>(bytes.back())).has_value());
        EXPECT_EQ(decode(d, "k"), std::vector<EditKey>{ch("k")}) << "the decoder is back on plain keys";
    }
}

// Between a paste's marks every byte is text, Enter or nothing: the
// printable characters are text keys, a line end is Enter (a CR LF one),
// any other control byte or an ESC is no key, and the
// bytes after an ESC that begins no end mark are text again; after the end
// mark keys are keys again. A stray end mark is a key that is ignored.
TEST(KeyDecoder, AMarkedPasteIsTextAlone) {
    const std::string on = "\x1b[200~", off = "\x1b[201~";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<EditKey> keys;
    } cases[] = {
        {"letters and a character", on + "a \xc3\xa9" + off + "b", {ch("a"), ch(" "), ch("\xc3\xa9"), ch("b")}},
        {"Backspace, Ctrl keys", on + "a\x7f\x01\x04\x15\tb" + off + "\r", {ch("a"), ch("b"), key(Kind::enter)}},
        {"line ends: each is Enter, a CR LF one", on + "a\r\nb\nc\rd\r" + off,
         {ch("a"), key(Kind::enter), ch("b"), key(Kind::enter), ch("c"), key(Kind::enter), ch("d"), key(Kind::enter)}},
        {"an arrow's bytes", on + "\x1b[D" + off + "\x1b[D", {ch("["), ch("D"), key(Kind::left)}},
        {"an ESC before the end mark", on + "\x1b" + off + "x", {ch("x")}},
        {"the end mark's beginning, then a letter", on + "\x1b[201x" + off,
         {ch("["), ch("2"), ch("0"), ch("1"), ch("x")}},
        {"the end mark's beginning, then a character", on + "\x1b[2\xc3\xa9" + off, {ch("["), ch("2"), ch("\xc3\xa9")}},
        {"a C1 control", on + "\xc2\x9b" "a" + off, {key(Kind::ignored), ch("a")}},
        {"a start mark inside", on + "\x1b[200~a" + off + "\x7f", {ch("["), ch("2"), ch("0"), ch("0"), ch("~"), ch("a"),
                                                                 key(Kind::backspace)}},
        {"a stray end mark", off + "a", {key(Kind::ignored), ch("a")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyDecoder d;
        std::vector<EditKey> got = decode(d, c.bytes);
        EXPECT_EQ(got, c.keys) << describe(got);
        EXPECT_FALSE(d.pasting());
    }
    // Cut anywhere, the same keys; in the middle, still a paste.
    const std::string whole = "x" + on + "a\r\x1b[20b" + off + "\r";
    const std::vector<EditKey> keys = decode(whole);
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        KeyDecoder d;
        std::vector<EditKey> got = decode(d, whole.substr(0, cut));
        const bool inside = cut >= 1 + on.size() && cut < whole.size() - 1;
        EXPECT_EQ(d.pasting(), inside) << "cut at " << cut;
        if (inside) {
            EXPECT_FALSE(d.afterEscape()) << "an ESC in a paste waits for no lone Escape";
        }
        for (const EditKey& k : decode(d, whole.substr(cut))) got.push_back(k);
        EXPECT_EQ(got, keys) << "cut at " << cut << ": " << describe(got);
    }
    EXPECT_EQ(keys, (std::vector<EditKey>{ch("x"), ch("a"), key(Kind::enter), ch("["), ch("2"), ch("0"), ch("b"),
                                          key(Kind::enter)}));
    // A reset forgets a paste under way.
    KeyDecoder d;
    decode(d, on + "a");
    d.reset();
    EXPECT_EQ(decode(d, "\r"), std::vector<EditKey>{key(Kind::enter)});
}

TEST(KeyDecoder, ALoneEscapeIsIgnoredAndTheNextKeyCounts) {
    KeyDecoder d;
    EXPECT_FALSE(d.feed(0x1b).has_value());
    EXPECT_TRUE(d.afterEscape());
    d.escapeAlone();
    EXPECT_FALSE(d.afterEscape());
    EXPECT_EQ(decode(d, "x"), std::vector<EditKey>{ch("x")});
    // Without the word that the ESC stood alone, the letter is Alt-x.
    KeyDecoder alt;
    EXPECT_EQ(decode(alt, "\x1bx"), std::vector<EditKey>{key(Kind::ignored)});
    // Only right after an ESC is there anything to decide.
    KeyDecoder inCsi;
    decode(inCsi, "\x1b[");
    EXPECT_FALSE(inCsi.afterEscape());
    inCsi.escapeAlone();
    EXPECT_EQ(decode(inCsi, "D"), std::vector<EditKey>{key(Kind::left)});
}

TEST(KeyDecoder, ResetForgetsAPartKey) {
    for (std::string part : {"\x1b", "\x1b[1", "\xe2\x82", "\x1bO"}) {
        SCOPED_TRACE(::testing::PrintToString(part));
        KeyDecoder d;
        decode(d, part);
        d.reset();
        EXPECT_EQ(decode(d, "A"), std::vector<EditKey>{ch("A")});
    }
    // The line feed of a CR LF cut by a reset is an Enter of its own.
    KeyDecoder d;
    decode(d, "\r");
    d.reset();
    EXPECT_EQ(decode(d, "\n"), std::vector<EditKey>{key(Kind::enter)});
}

// A sequence without end, ESC [ and digits by the megabyte, takes no more
// than a few bytes of memory, and still ends at its final byte as a key that
// is ignored; the keys after it are read as ever.
TEST(KeyDecoder, KeepsOnlyTheFirstBytesOfAnEndlessSequence) {
    for (std::string start : {"\x1b[", "\x1b[3", "\x1bO"}) {
        SCOPED_TRACE(::testing::PrintToString(start));
        KeyDecoder d;
        decode(d, start);
        std::size_t most = 0;
        for (int i = 0; i < 1000000; ++i) {
            EXPECT_FALSE(d.feed(static_cast<unsigned char>('0' + i % 10)).has_value());
            most = std::max(most, d.heldBytes());
        }
        EXPECT_LE(most, KeyDecoder::maxParameterBytes);
        EXPECT_EQ(decode(d, "~"), std::vector<EditKey>{key(Kind::ignored)});
        EXPECT_EQ(d.heldBytes(), 0u);
        EXPECT_EQ(decode(d, "\x1b[Da"), (std::vector<EditKey>{key(Kind::left), ch("a")}));
    }
    // Up to the limit the parameters count as ever: a long run of them is
    // no editing key, cut or not.
    KeyDecoder d;
    EXPECT_EQ(decode(d, "\x1b[" + std::string(KeyDecoder::maxParameterBytes - 1, '0') + "3~"),
              std::vector<EditKey>{key(Kind::ignored)});
    EXPECT_EQ(decode(d, "\x1b[" + std::string(KeyDecoder::maxParameterBytes + 5, '1') + "~"),
              std::vector<EditKey>{key(Kind::ignored)});
}

}  // namespace
}  // namespace torvak
