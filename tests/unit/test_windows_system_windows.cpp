// The Windows side of the real consoles: files read by their wide names and
// only from a disk, the folder of the running program, and pipes read and
// written through their handles, with the piped console's line rules on top.
#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "system/piped_console.h"
#include "system/program_session.h"
#include "system/sys_calls.h"
#include "system/windows_console.h"
#include "system/windows_text.h"
#include "system/world_finder.h"
#include "support/program_end.h"

namespace torvak {
namespace {

// A fresh folder under the temporary folder, removed with what is in it.
class TempFolder {
public:
    // Tries numbered names until one folder can be made; the loop stops at the first success
    // because path_ is then no longer empty. If all 1000 attempts fail, path_ stays empty, so a
    // test should check path() before it relies on the folder.
    TempFolder() {
        wchar_t base[MAX_PATH + 1];
        // GetTempPathW returns the length without the closing null, and the path it gives ends in
        // a backslash, so the folder's name can follow it directly.
        DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
        std::wstring root(base, n);
        for (unsigned i = 0; path_.empty() && i < 1000; ++i) {
            // The process id keeps test programs running at the same time apart; the counter steps
            // past a folder left by an earlier run or held by another TempFolder in this process.
            std::wstring candidate = root + L"torvak-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                     std::to_wstring(i);
            // CreateDirectoryW fails for a name that exists, so success means that the folder is
            // new and may be removed later.
            if (::CreateDirectoryW(candidate.c_str(), nullptr)) path_ = sys::narrow(candidate);
        }
    }
    // RemoveDirectoryW takes away empty folders alone, so the entries go in reverse order of
    // making: a file inside a subfolder is deleted before the subfolder, and the root goes last.
    // Whatever a test makes without file() or folder() is not in made_ and would keep the root on
    // the disk.
    ~TempFolder() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            std::wstring w = sys::widen(it->first);
            if (it->second) {
                ::RemoveDirectoryW(w.c_str());
            } else {
                ::DeleteFileW(w.c_str());
            }
        }
        ::RemoveDirectoryW(sys::widen(path_).c_str());
    }
    const std::string& path() const { return path_; }

    // Makes a file with exactly these bytes and returns its UTF-8 path. The name may lead through
    // a subfolder, but folder() must have made that one first, both for CreateFileW to succeed and
    // for the removal order to work. The checks are EXPECT, not ASSERT, because ASSERT cannot be
    // used in a function that returns a value.
    std::string file(const std::string& name, const std::string& contents) {
        std::string p = path_ + "\\" + name;
        HANDLE h = ::CreateFileW(sys::widen(p).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << p;
        // WriteFile requires a place for the count when it is given no OVERLAPPED structure.
        DWORD put = 0;
        EXPECT_TRUE(::WriteFile(h, contents.data(), static_cast<DWORD>(contents.size()), &put, nullptr));
        ::CloseHandle(h);
        made_.emplace_back(p, false);
        return p;
    }
    std::string folder(const std::string& name) {
        std::string p = path_ + "\\" + name;
        EXPECT_TRUE(::CreateDirectoryW(sys::widen(p).c_str(), nullptr)) << p;
        // Recorded as a folder so that the destructor calls RemoveDirectoryW for it, not
        // DeleteFileW.
        made_.emplace_back(p, true);
        return p;
    }

private:
    std::string path_;
    std::vector<std::pair<std::string, bool>> made_;  // (path, is a folder), in the order made
};

TEST(WindowsFiles, OnlyAFileOnADiskIsRead) {
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    std::string world = dir.file("zelkdata.txt", "44\n");
    std::string folder = dir.folder("zelkdata-folder");
    // The returned path is not needed here: the call is made so that the next file has a folder to
    // stand in.
    dir.folder("w\xc3\xb6rld \xe2\x98\x83");  // "wörld ☃"
    std::string unicodeWorld = dir.file("w\xc3\xb6rld \xe2\x98\x83\\zelkdata.txt", "44\n");
    struct Case {
        std::string path;
        FileFault fault;
        std::string reason;
    };
    // Windows reports a missing file and a missing folder on the way to it as different errors;
    // both must come out as FileFault::missing with the same reason.
    const Case cases[] = {
        {world, FileFault::none, ""},
        {unicodeWorld, FileFault::none, ""},  // the UTF-8 name reaches Windows as its wide name
        {dir.path() + "\\nothing.txt", FileFault::missing, "no such file"},
        {dir.path() + "\\no folder\\zelkdata.txt", FileFault::missing, "no such file"},
        {folder, FileFault::isDirectory, "is a directory"},
        {"NUL", FileFault::notRegular, "is not a regular file"},  // a device: never read
    };
    for (const Case& c : cases) {
        FileRead read = readRegularFile(c.path, maxWorldFileBytes);
        EXPECT_EQ(read.fault, c.fault) << c.path << ": " << read.detail;
        EXPECT_EQ(faultReason(read), c.reason) << c.path;
        // A read that fails must also leave the contents empty, so that no caller can take a
        // partial text for a world.
        EXPECT_EQ(read.contents, c.fault == FileFault::none ? "44\n" : "") << c.path;
    }
}

// Being longer than the limit is no fault: the read succeeds and simply holds the first
// maxWorldFileBytes bytes.
TEST(WindowsFiles, ABigFileIsReadOnlyAsFarAsTheLimit) {
    TempFolder dir;
    std::string big(maxWorldFileBytes + 5000, 'x');
    // Every seventh byte becomes a changing digit (0, 7, 4, 1 at offsets 0, 7, 14, 21), so a block
    // that is dropped or shifted is likely to show in the comparison, as it would not in a run of
    // equal letters.
    for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('0' + i % 10);
    FileRead read = readRegularFile(dir.file("big.txt", big), maxWorldFileBytes);
    EXPECT_EQ(read.fault, FileFault::none);
    EXPECT_EQ(read.contents, big.substr(0, maxWorldFileBytes));
}

TEST(WindowsFiles, TheProgramFolderHoldsTheRunningProgram) {
    std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\') << "no final backslash";
    // The name must match that of the built test program; renaming the build target means changing
    // it here too.
    std::string self = joinPath(folder, "test_windows_system_windows.exe");
    EXPECT_NE(::GetFileAttributesW(sys::widen(self).c_str()), INVALID_FILE_ATTRIBUTES) << self;
    // With an empty second argument the list has one place, the world file beside the program.
    EXPECT_EQ(shippedWorldPlaces(folder, ""), std::vector<std::string>{joinPath(folder, "zelkdata.txt")});
}

TEST(WindowsText, UTF8AndWideStringsConvertBothWays) {
    const std::string samples[] = {"", "zelkdata.txt", "C:\\Spiele\\w\xc3\xb6rld", "\xe2\x98\x83 \xf0\x9f\x8f\xb0"};
    for (const std::string& s : samples) EXPECT_EQ(sys::narrow(sys::widen(s)), s);
    // A round trip alone would also pass if both conversions were wrong in matching ways, so this
    // line and the next pin down the wide side: U+00F6 is one unit, U+1F3F0 is the two units D83C
    // DFF0.
    EXPECT_EQ(sys::widen("\xc3\xb6"), std::wstring(1, L'\u00f6'));
    EXPECT_EQ(sys::widen("\xf0\x9f\x8f\xb0").size(), 2u) << "a character beyond the basic plane is a surrogate pair";
}

// An anonymous pipe as two C runtime descriptors.
struct Pipe {
    // -1 stands for "not open"; closeWrite and the destructor close a descriptor only when it is 0
    // or more.
    int read = -1;
    int write = -1;
    // If CreatePipe fails, both descriptors stay -1. Once _open_osfhandle succeeds, the descriptor
    // owns the handle, so _close releases both and CloseHandle must not be called as well.
    Pipe() {
        HANDLE r = nullptr, w = nullptr;
        if (!::CreatePipe(&r, &w, nullptr, 0)) return;
        // Without _O_BINARY the C runtime's own reads would turn CR LF into LF and take Ctrl-Z for
        // the end of the input.
        read = ::_open_osfhandle(reinterpret_cast<intptr_t>(r), _O_RDONLY | _O_BINARY);
        write = ::_open_osfhandle(reinterpret_cast<intptr_t>(w), _O_WRONLY | _O_BINARY);
    }
    ~Pipe() {
        closeWrite();
        if (read >= 0) ::_close(read);
    }
    // The tests write before anything reads, on one thread, so the text has to fit in the pipe's
    // buffer; a larger one would block here for good.
    void put(const std::string& text) { sys::writeAll(write, text); }
    // A reader sees the end of the input once the write end is closed; until then it waits at an
    // empty pipe. Setting -1 makes a second call, such as the destructor's, do nothing.
    void closeWrite() {
        if (write >= 0) ::_close(write);
        write = -1;
    }
    // Everything that is in the pipe now (the writer closed).
    std::string drain() {
        std::string all;
        char buf[4096];
        // A count of 0 is the end of the input, so closeWrite must come before drain, or this loop
        // would not finish.
        for (std::size_t got; (got = sys::readSome(read, buf, sizeof buf)) > 0;) all.append(buf, got);
        return all;
    }
};

TEST(WindowsPipes, BytesGoThroughUnchangedAndAClosedWriterEndsTheInput) {
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    ASSERT_GE(pipe.write, 0);
    const std::string bytes("one\r\ntwo\n\x1a\r\n\0end", 18);  // no text-mode translation, Ctrl-Z and NUL included
    pipe.put(bytes);
    // A pipe keeps no boundary between writes: both puts are read back as one run of bytes.
    pipe.put("!");
    pipe.closeWrite();
    EXPECT_EQ(pipe.drain(), bytes + "!");
    char c;
    EXPECT_EQ(sys::readSome(pipe.read, &c, 1), 0u) << "the end stays the end";
}

TEST(WindowsPipes, APipeIsNoTerminal) {
    Pipe pipe;
    EXPECT_FALSE(sys::isTerminal(pipe.read));
    EXPECT_FALSE(sys::isTerminal(pipe.write));
}

TEST(WindowsPipes, LinesFromAPipeEndWithCRLFOrLF) {
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    // 199 characters is the longest line that the reader hands out, so the cases built on it stand
    // right at the limit.
    const std::string long199(199, 'a');
    const Case cases[] = {
        {"get sword\r\nn\r\n", {"get sword", "n"}},
        {"get sword\nn\n", {"get sword", "n"}},
        {"\r\n\r\nx", {"", "", "x"}},                 // empty lines, and a last one without its end
        {"a\r\r\n", {"a\r"}},                         // only the one just before the line feed is the end's
        {"tab\rhere\r\n", {"tab\rhere"}},            // a carriage return inside the line stays
        {long199 + "b\r\nnext\r\n", {long199, "next"}},  // cut to 199, the rest of the line thrown away
        {long199 + "\r\n", {long199}},                // 199 and CR LF: the CR is the line end, not a 200th
    };
    for (const Case& c : cases) {
        Pipe pipe;
        pipe.put(c.input);
        pipe.closeWrite();
        DescriptorLines reader(pipe.read);
        std::vector<std::string> lines;
        // next returns false when the input is used up, so the list also shows that a final line
        // end adds no empty line: "get sword\nn\n" gives two lines, not three.
        for (std::string line; reader.next(line);) lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.input;
    }
}

TEST(WindowsPipes, APipedConsoleTakesKeysAndLinesAndWritesTheScreen) {
    Pipe in, out;
    in.put("k\r\nget sword\r\n");
    // Closed before the console starts, so that the last readLine meets the end of the input
    // instead of waiting.
    in.closeWrite();
    {
        // The inner block destroys the console before out is closed and drained, so whatever it
        // writes up to its end is in the pipe by then.
        PipedConsole con(in.read, out.write);
        con.write("(press any key)\n");
        con.waitForKey();
        // waitForKey has left the 'k' in place for this call, and the CR LF after it must not turn
        // up as an empty line in the readLine below.
        EXPECT_EQ(con.readKey(), 'k');
        con.write("What do you want to do? ");
        EXPECT_EQ(con.readLine(), "get sword");
        con.clearScreen();  // a pipe is not cleared
        con.write("bye\n");
        EXPECT_EQ(testing::endStatus([&] { con.readLine(); }), 0) << "the end of the input";
    }
    out.closeWrite();
    // The input is not echoed, so "bye" follows the prompt directly. The last line feed comes from
    // no write of the test but from the console side.
    EXPECT_EQ(out.drain(), "(press any key)\nWhat do you want to do? bye\n\n");
}

TEST(WindowsConsoles, KeyEventsBecomeTheLineEditorKeys) {
    using Kind = EditKey::Kind;
    // Windows reports AltGr as right Alt together with left Ctrl, so altGr contains the ctrl bit
    // and has to be told apart from Ctrl alone.
    constexpr unsigned long none = 0, ctrl = LEFT_CTRL_PRESSED, altGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED,
                            shift = SHIFT_PRESSED;
    struct Case {
        unsigned short vk;
        // A whole code point, not a UTF-16 unit: surrogate pairs must be joined before editKeyOf
        // is called, and a lone half such as 0xd83d is ignored.
        char32_t c;
        unsigned long state;
        EditKey key;
        const char* what;
    };
    // With Ctrl, a letter arrives as its place in the alphabet (B is 0x02, Y is 0x19); with Alt it
    // arrives as itself. The same key can therefore mean different things: Ctrl-B moves one
    // character left, Alt-B one word. Rows with key code 0 show that the character alone is
    // enough.
    const Case cases[] = {
        {'H', U'h', none, EditKey::character("h"), "a letter"},
        {'H', U'H', shift, EditKey::character("H"), "Shift is part of the character"},
        {VK_SPACE, U' ', none, EditKey::character(" "), "a blank"},
        {'Q', U'@', altGr, EditKey::character("@"), "AltGr (Ctrl and right Alt) types characters"},
        {VK_OEM_3, U'\u00f6', none, EditKey::character("\xc3\xb6"), "a letter beyond ASCII, in UTF-8"},
        {'O', U'\u00d6', shift, EditKey::character("\xc3\x96"), "take \u00d6ffner"},
        {0, U'\u65e5', none, EditKey::character("\xe6\x97\xa5"), "a wide character"},
        {0, U'\U0001F409', none, EditKey::character("\xf0\x9f\x90\x89"), "a character beyond U+FFFF"},
        {0, 0x85, none, EditKey::of(Kind::ignored), "a C1 control"},
        {0, 0xd83d, none, EditKey::of(Kind::ignored), "half a pair alone"},
        {VK_LEFT, 0, ctrl, EditKey::of(Kind::wordLeft), "Ctrl-Left: a word back"},
        {VK_RIGHT, 0, ctrl, EditKey::of(Kind::wordRight), "Ctrl-Right: a word on"},
        {'B', U'b', LEFT_ALT_PRESSED, EditKey::of(Kind::wordLeft), "Alt-B"},
        {'D', U'd', LEFT_ALT_PRESSED, EditKey::of(Kind::killWordAfter), "Alt-D"},
        {'B', 0x02, ctrl, EditKey::of(Kind::left), "Ctrl-B"},
        {'Y', 0x19, ctrl, EditKey::of(Kind::yank), "Ctrl-Y"},
        {VK_LEFT, 0, none, EditKey::of(Kind::left), "Left"},
        {VK_RIGHT, 0, none, EditKey::of(Kind::right), "Right"},
        {VK_UP, 0, none, EditKey::of(Kind::up), "Up"},
        {VK_DOWN, 0, none, EditKey::of(Kind::down), "Down"},
        {VK_HOME, 0, none, EditKey::of(Kind::home), "Home"},
        {VK_END, 0, none, EditKey::of(Kind::end), "End"},
        {VK_DELETE, 0, none, EditKey::of(Kind::del), "Delete"},
        {VK_UP, 0, ctrl, EditKey::of(Kind::ignored), "Ctrl-Up: a combination"},
        {VK_DELETE, 0, LEFT_ALT_PRESSED, EditKey::of(Kind::ignored), "Alt-Delete: a combination"},
        {VK_BACK, 0x08, none, EditKey::of(Kind::backspace), "Backspace"},
        {VK_RETURN, 0x0d, none, EditKey::of(Kind::enter), "Enter"},
        {'A', 0x01, ctrl, EditKey::of(Kind::home), "Ctrl-A"},
        {'E', 0x05, ctrl, EditKey::of(Kind::end), "Ctrl-E"},
        {'U', 0x15, ctrl, EditKey::of(Kind::killToStart), "Ctrl-U"},
        {'K', 0x0b, ctrl, EditKey::of(Kind::killToEnd), "Ctrl-K"},
        {'W', 0x17, ctrl, EditKey::of(Kind::killWord), "Ctrl-W"},
        {'D', 0x04, ctrl, EditKey::of(Kind::endOrDelete), "Ctrl-D"},
        {VK_F1, 0, none, EditKey::of(Kind::ignored), "a function key"},
        {VK_ESCAPE, 0x1b, none, EditKey::of(Kind::ignored), "Escape"},
        {VK_TAB, U'\t', none, EditKey::of(Kind::ignored), "Tab"},
        {VK_SHIFT, 0, shift, EditKey::of(Kind::ignored), "Shift alone"},
    };
    for (const Case& c : cases) EXPECT_EQ(editKeyOf(c.vk, c.c, c.state), c.key) << c.what;
}

TEST(WindowsConsoles, TheWindowsConsoleWantsAConsoleToReadFrom) {
    Pipe in, out;
    // Both descriptors are open, but they are pipes, and the constructor has to refuse them by
    // throwing.
    EXPECT_THROW(WindowsConsole(in.read, out.write), std::runtime_error);
    // A failed console leaves nothing taken over: another console of the
    // Windows kind, of which one at a time may exist, can be made after it.
    EXPECT_NO_THROW(PipedWindowsConsole(in.read, out.write));
}

// The command line as Windows splits it, in UTF-8: quotes group, a
// backslash is literal unless quotes follow it, every character of UTF-16
// survives, and "/?" asks for the help in first place only.
TEST(WindowsCommandLine, ArgumentsAreSplitByWindowsRulesAndComeInUTF8) {
    struct Case {
        std::wstring line;
        std::vector<std::string> arguments;
    };
    // In the literals, "\xc3\x9c" is split from "bung" because a hex escape would swallow the b as
    // another digit. The tower character takes two wide units on the command line and must come
    // out as one four-byte UTF-8 sequence. "/?" becomes "--help" right after the program name and
    // stays as it is after "--pace 0".
    const Case cases[] = {
        {L"torvak.exe", {"torvak.exe"}},
        {L"\"C:\\Program Files\\torvak.exe\" --pace 0", {"C:\\Program Files\\torvak.exe", "--pace", "0"}},
        {L"torvak --world \"C:\\Spiele \u00dcbung\\zelkdata.txt\"",
         {"torvak", "--world", "C:\\Spiele \xc3\x9c" "bung\\zelkdata.txt"}},
        {L"torvak --check \"Welt \u00e4.txt\"", {"torvak", "--check", "Welt \xc3\xa4.txt"}},
        {L"torvak --world \u4e16\u754c\\\U0001F3F0.txt", {"torvak", "--world", "\xe4\xb8\x96\xe7\x95\x8c\\\xf0\x9f\x8f\xb0.txt"}},
        {L"torvak \"a\\\"b\" c\\d", {"torvak", "a\"b", "c\\d"}},
        {L"torvak /?", {"torvak", "--help"}},
        {L"torvak --pace 0 /?", {"torvak", "--pace", "0", "/?"}},
    };
    for (const Case& c : cases) EXPECT_EQ(argumentsOfCommandLine(c.line), c.arguments) << sys::narrow(c.line);
}

}  // namespace
}  // namespace torvak
