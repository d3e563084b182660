#!/usr/bin/env python3
"""The real torvak.exe under Wine: piped games, the world file's places,
the Windows console driven from a pseudo-terminal, and the games kept in
it.

    program_under_wine.py TORVAK_EXE SOURCE_DIR [unittest options]

Wine runs through cmake/wine-run.sh (a private Wine folder, no display).
In a pseudo-terminal Wine presents the terminal to the program as a
Windows console, and its console writes the screen back with decorations
of its own: cursor show/hide (ESC [?25l, ESC [?25h), erase-to-end-of-line
(ESC [K), cursor moves (ESC [nC for a run of blanks, ESC [r;cH) and CR CR LF
line ends. normalise() takes them away before the screen is compared (and
follows the line editor's backspaces); the game's own clearing sequence,
ESC [H ESC [2J, is kept.
"""
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

EXE = ""
SOURCE = ""
WINE_RUN = ""
TIMEOUT = 30  # seconds: Wine starts slowly on a busy machine

PROMPT = "What do you want to do? "
HELP = "NO HELP FOR MORTALS IN THIS GAME!\n...although reading and drinking\nmay help...\n"
# Windows' status for a program that Ctrl-C ended (STATUS_CONTROL_C_EXIT);
# Wine hands its low byte to the Unix parent.
CTRL_C_STATUS = 0xC000013A & 0xFF
# The last words of a window that the program owns.
CLOSING = "Press any key to close this window."


def world_text(name):
    with open(os.path.join(SOURCE, name), "rb") as f:
        return f.read()


SHORTCUTS = "tests/transcripts/shortcuts.txt"  # the way out lies north of the start
SHIPPED = "data/zelkdata.txt"


def wine_env():
    """Wine's setting for the tests, in a UTF-8 locale: Wine hands the
    command line to the program in UTF-16 and writes the console to the
    terminal in the locale's encoding."""
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    env["LC_ALL"] = "C.UTF-8"
    return env


def run_piped(moves, cwd, exe=None, args=("--pace", "0")):
    """torvak.exe with moves on a pipe; (status, stdout, stderr). By default
    without its pauses: the games here are about what is read and shown.

    The output goes to files, not pipes: a Wine server started by this run
    would keep a pipe open after the program has ended."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen([WINE_RUN, exe or EXE, *args], stdin=subprocess.PIPE, stdout=out, stderr=err,
                                   cwd=cwd, env=wine_env())
        try:
            process.stdin.write(moves)
            process.stdin.close()
            status = process.wait(timeout=120)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        out.seek(0)
        err.seek(0)
        return status, out.read(), err.read()


class Folder:
    """A temporary folder, with a world file in it when given one."""

    def __init__(self, world=None):
        self.path = tempfile.mkdtemp(prefix="torvak-wine-")
        if world is not None:
            self.put("zelkdata.txt", world)

    def put(self, name, data):
        with open(os.path.join(self.path, name), "wb") as f:
            f.write(data)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


class PipedGames(unittest.TestCase):
    """Standard input a pipe: one line a key press, the piped console's rules."""

    def test_a_short_game_to_the_escape_ends_with_status_one(self):
        with Folder(world_text(SHORTCUTS)) as d:
            status, out, err = run_piped(b"x\nn\n", d.path)
        self.assertEqual(status, 1, out[-400:])
        self.assertTrue(out.endswith(b"You have now completed a very hard game\nand I must reward you.\n"
                                     b"           BRAVO!\n"), out[-300:])
        self.assertEqual(err, b"")
        self.assertNotIn(b"\x1b[", out, "a pipe is never cleared")

    def test_moves_with_cr_lf_line_ends_play_the_same_game(self):
        # A file of moves written on Windows; the seed makes both games alike.
        moves = [b"x", b"d", b"w", b"n", b"help", b"get sword", b"s", b"quit", b"n", b"y", b"x"]
        with Folder(world_text(SHIPPED)) as d:
            lf = run_piped(b"\n".join(moves) + b"\n", d.path, args=["--seed", "5", "--pace", "0"])
            crlf = run_piped(b"\r\n".join(moves) + b"\r\n", d.path, args=["--seed", "5", "--pace", "0"])
        self.assertEqual(lf[0], 0, lf[1][-400:])
        self.assertEqual(crlf, lf)
        self.assertNotIn(b"\r", lf[1])
        self.assertIn(b"NO HELP FOR MORTALS", lf[1])

    def test_a_game_whose_input_ends_ends_with_status_zero(self):
        with Folder(world_text(SHIPPED)) as d:
            status, out, err = run_piped(b"x\nquit\nn\n", d.path)
        self.assertEqual(status, 0, out[-400:])
        self.assertIn(b"play again?(y/n)", out)
        self.assertTrue(out.endswith(b"please?\n\n"), out[-200:])
        self.assertEqual(err, b"")

    def test_a_faulty_world_ends_with_status_two_and_its_message(self):
        lines = world_text(SHIPPED).split(b"\n")
        lines[0] = b"45"
        with Folder(b"\n".join(lines)) as d:
            status, out, err = run_piped(b"x\n", d.path)
        self.assertEqual(status, 2)
        self.assertEqual(err, b"torvak: zelkdata.txt: line 1 (room 1, north) holds 45; it must be 0 to 44\n")
        self.assertEqual(out, b"", "nothing is shown before the world is checked")

    def test_a_world_file_with_cr_lf_line_ends_is_read_as_with_lf(self):
        crlf = world_text(SHORTCUTS).replace(b"\n", b"\r\n")
        with Folder(crlf) as d:
            status, out, _ = run_piped(b"x\nn\n", d.path)
        self.assertEqual(status, 1, out[-400:])


class CommandLine(unittest.TestCase):
    """The command line as Windows holds it, in UTF-16: a file in a folder of
    any name, named in the messages as it is."""

    FOLDER = "Spiele Übung"

    def test_a_world_in_a_folder_of_any_name_is_played_and_checked(self):
        with Folder() as d:
            os.mkdir(os.path.join(d.path, self.FOLDER))
            d.put(os.path.join(self.FOLDER, "zelkdata.txt"), world_text(SHORTCUTS))
            d.put("Welt ä.txt", world_text(SHIPPED))
            status, out, err = run_piped(b"x\nn\n", d.path, args=["--pace", "0", "--world", self.FOLDER + "\\zelkdata.txt"])
            self.assertEqual((status, err), (1, b""), out[-300:])  # the shortcut world's way out
            status, out, err = run_piped(b"", d.path, args=["--check", "Welt ä.txt"])
            self.assertEqual((status, err), (0, b""))  # notes alone: a clean world
            self.assertTrue(out.startswith("Welt ä.txt:".encode()), out[:200])

    def test_a_message_names_the_file_in_utf_8(self):
        with Folder(world_text(SHIPPED)) as d:
            status, out, err = run_piped(b"x\n", d.path, args=["--world", self.FOLDER + "\\none.txt"])
        self.assertEqual((status, out), (2, b""))
        self.assertEqual(err, ("torvak: " + self.FOLDER + "\\none.txt: no such file\n").encode())

    def test_slash_question_mark_shows_the_help(self):
        with Folder() as d:
            status, out, err = run_piped(b"", d.path, args=["/?"])
            help_status, help_out, _ = run_piped(b"", d.path, args=["--help"])
        self.assertEqual((status, err), (0, b""))
        self.assertTrue(out.startswith(b"Usage: torvak"), out[:200])
        self.assertEqual((status, out), (help_status, help_out))

    def test_the_help_gives_the_statuses_and_the_kept_game_in_windows_terms(self):
        with Folder() as d:
            status, out, _ = run_piped(b"", d.path, args=["/?"])
        text = out.decode().replace("\r\n", "\n")
        self.assertEqual(status, 0)
        # Ctrl-C and Ctrl-Break end a program with 0xC000013A, as a Command
        # Prompt and PowerShell show it; a closed pipe is a write fault.
        for words in ("-1073741510 (0xC000013A) when Ctrl-C\nor Ctrl-Break ends the program",
                      "3 when the output cannot\nbe written (a full disk, a closed pipe)",
                      "%LOCALAPPDATA%\\torvak", "--new\nstarts afresh"):
            self.assertIn(words, text)
        for posix in ("128 + N", "SIGPIPE", "torvak(6)"):
            self.assertNotIn(posix, text)


class WorldPlaces(unittest.TestCase):
    """The working directory's zelkdata.txt first, then the one beside torvak.exe."""

    def setUp(self):
        self.program = Folder(world_text(SHORTCUTS))
        shutil.copy(EXE, os.path.join(self.program.path, "torvak.exe"))
        self.exe = os.path.join(self.program.path, "torvak.exe")

    def tearDown(self):
        self.program.__exit__()

    def test_the_world_beside_the_program_serves_any_folder(self):
        with Folder() as elsewhere:
            status, out, err = run_piped(b"x\nn\n", elsewhere.path, exe=self.exe)
        self.assertEqual(status, 1, err + out[-300:])  # the shortcut world's way out

    def test_the_working_directory_comes_first(self):
        with Folder(world_text(SHIPPED)) as here:
            status, out, err = run_piped(b"x\nn\n", here.path, exe=self.exe)
        self.assertEqual(status, 0, err + out[-300:])  # no way out north in the shipped world

    def test_with_no_world_anywhere_both_places_are_named(self):
        os.remove(os.path.join(self.program.path, "zelkdata.txt"))
        with Folder() as elsewhere:
            status, out, err = run_piped(b"x\n", elsewhere.path, exe=self.exe)
        self.assertEqual(status, 2)
        self.assertEqual(out, b"")
        m = re.fullmatch(rb"torvak: cannot find the world file zelkdata.txt \(looked in: zelkdata.txt, "
                         rb"([A-Z]:\\[^\n]*)\\zelkdata.txt\)\n", err)
        self.assertIsNotNone(m, err)
        self.assertTrue(m.group(1).endswith(os.path.basename(self.program.path).encode()), err)


    def test_started_from_inside_a_zip_file_it_says_to_extract_the_whole_folder(self):
        # As Explorer runs a program out of a zip: unpacked alone into a
        # temporary folder named after the zip.
        with Folder() as temp, Folder() as elsewhere:
            inside = os.path.join(temp.path, "Temp1_torvak-1.2.0-windows-x86_64.zip", "torvak-1.2.0")
            os.makedirs(inside)
            shutil.copy(EXE, os.path.join(inside, "torvak.exe"))
            status, out, err = run_piped(b"x\n", elsewhere.path, exe=os.path.join(inside, "torvak.exe"))
        self.assertEqual((status, out), (2, b""))
        self.assertRegex(err, rb"^torvak: cannot find the world file zelkdata.txt \(looked in: zelkdata.txt, "
                              rb"[A-Z]:\\[^\n]*\\Temp1_torvak-1\.2\.0-windows-x86_64\.zip\\torvak-1\.2\.0"
                              rb"\\zelkdata.txt\)\nThe game was started from inside a zip file, without the files "
                              rb"beside it: extract the whole folder first, then start the game from there\.\n$")


DECORATION = re.compile(rb"\x1b\[\?25[lh]|\x1b\[K|\x1b\[\d+;\d+H|\x1b\][^\x07]*\x07")
# The window's title, as Wine's console sets it on the terminal.
TITLE = b"\x1b]0;Citadel Torvak\x07"
BLANKS = re.compile(rb"\x1b\[(\d*)C")


CURSOR_LEFT = re.compile(rb"\x1b\[\d*D")
ERASE_LEFT = re.compile(rb"\x1b\[(\d*)D\x1b\[K")  # back n columns and erase from there: n characters taken back


def kept_after(screen, last_words):
    """Whether the screen ends with last_words, then the words that say the
    game is kept (wrapped as the console wraps them)."""
    at = screen.rfind(last_words)
    if at < 0:
        return False
    said = screen[at + len(last_words):].replace("\n", "")
    return said.startswith("torvak: the game is kept in ") and said.endswith("or with --new to start afresh")


# A clear as Wine's console draws it on the terminal once the screen buffer
# is filled with blanks (a console that does not draw the sequences is
# cleared with its own calls): every row of the buffer blanked from where
# the cursor is, then home; and the column move that asks whether the
# console draws the sequences, which Wine hands to the terminal as it is.
WINE_CLEAR = re.compile(rb"(?:\x1b\[K\r\r\n){20,}\x1b\[K\x1b\[H")
PROBE = re.compile(rb"\x1b\[\d+G")


def normalise(screen):
    """The screen without Wine's cursor decorations (see the top of the file).
    The text is UTF-8, as Wine's console writes it to a terminal of the
    C.UTF-8 locale. The line editor's echo moves the cursor back with backspaces, then
    writes the rest of the line again: a backspace here takes back the
    character before it, and so does each column of a move to the left
    that is followed by an erase; any other move to the left is dropped,
    which leaves the line as it stands once it is done."""
    screen = WINE_CLEAR.sub(CLEAR.encode(), PROBE.sub(b"", screen))
    screen = ERASE_LEFT.sub(lambda m: b"\b" * int(m.group(1) or b"1"), screen)
    screen = DECORATION.sub(b"", screen)
    screen = BLANKS.sub(lambda m: b" " * int(m.group(1) or b"1"), screen)
    screen = CURSOR_LEFT.sub(b"", screen)
    text = []
    for c in re.sub(rb"\r+\n", b"\n", screen).decode("utf-8", "replace"):
        if c == "\b":
            if text and text[-1] != "\n":
                text.pop()
        else:
            text.append(c)
    return "".join(text)


def windows_path(path):
    """A Unix path as Wine names it on its drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineTerminal:
    """torvak.exe under Wine on a pseudo-terminal of its own."""

    def __init__(self, folder, args=(), moves=None, own_window=False, state=None, program=None):
        """moves, when given, is piped to the program's standard input; the
        screen is still the console. The program starts from Wine's Command
        Prompt, which shares its window as a shell does; with own_window it
        starts alone, as from a double-click, and owns the window. It keeps
        its game in the folder state (XDG_STATE_HOME, which Wine hands on
        as it is, where it sets LOCALAPPDATA itself), by default one of its
        own, never the Wine folder's; with state "" none is set. program,
        when given, runs in place of torvak.exe."""
        self.before = None
        self.raw = b""
        self.status = None
        self.own_state = state is None
        self.state = tempfile.mkdtemp(prefix="torvak-state-") if state is None else state
        env = wine_env()
        env["TERM"] = "xterm"
        env.pop("XDG_STATE_HOME", None)
        if self.state:  # an empty state: none set, the program's own folder under %LOCALAPPDATA%
            env["XDG_STATE_HOME"] = windows_path(self.state)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(folder)
                if moves is not None:
                    read, write = os.pipe()
                    os.write(write, moves)
                    os.close(write)
                    os.dup2(read, 0)
                    os.close(read)
                exe = program or EXE
                start = [exe] if own_window else ["cmd", "/c", windows_path(exe)]
                os.execve(WINE_RUN, [WINE_RUN, *start, *args], env)
            finally:
                os._exit(96)
        self.before = termios.tcgetattr(self.fd)

    @property
    def screen(self):
        return normalise(self.raw)

    def _read(self, seconds):
        if self.fd is None:
            time.sleep(seconds)
            return False
        ready, _, _ = select.select([self.fd], [], [], seconds)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 4096)
        except OSError:
            return False
        self.raw += data
        return bool(data)

    def type(self, keys):
        os.write(self.fd, keys)

    def wait_for(self, text, start=0):
        """Read the screen until text shows after position start."""
        end = time.monotonic() + TIMEOUT
        while self.screen.find(text, start) < 0:
            left = end - time.monotonic()
            if left <= 0:
                return False
            self._read(min(left, 0.5))
        return True

    def finish(self):
        """Wait for the program to end; its exit code, or None after the time-out."""
        end = time.monotonic() + TIMEOUT
        while time.monotonic() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                while self._read(0.2):
                    pass
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
            self._read(0.1)
        return None

    def hang_up(self):
        """Close the terminal, as closing the window closes the console."""
        os.close(self.fd)
        self.fd = None

    def settings(self):
        return termios.tcgetattr(self.fd)

    def wait_for_settings(self, test):
        """Wait until the terminal's settings pass test."""
        end = time.monotonic() + TIMEOUT
        while not test(self.settings()):
            if time.monotonic() > end:
                return False
            self._read(0.05)
        return True

    def keys_not_signals(self):
        """Wine leaves the terminal's signal keys on, so Ctrl-Z would stop
        Wine itself. With them off, Ctrl-Z reaches the console as a key, as
        on Windows. Wine puts the terminal back as it found it when it took
        it over, so this must come after that."""
        t = termios.tcgetattr(self.fd)
        t[3] &= ~termios.ISIG
        termios.tcsetattr(self.fd, termios.TCSANOW, t)

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        if self.fd is not None:
            os.close(self.fd)
        if self.own_state:
            shutil.rmtree(self.state, ignore_errors=True)


class ConsoleWindow(unittest.TestCase):
    """Standard input a Windows console (Wine's, on a pseudo-terminal)."""

    world = SHIPPED

    def setUp(self):
        self.folder = Folder(world_text(self.world))
        self.game = WineTerminal(self.folder.path)

    def tearDown(self):
        self.game.close()
        self.folder.__exit__()

    def to_first_prompt(self):
        game = self.game
        self.assertTrue(game.wait_for("(press any key)\n"), game.screen)
        time.sleep(0.5)
        game._read(0.1)
        self.assertNotIn("While out walking", game.screen, "the welcome waits for a key")
        game.type(b"k")  # one key, no Enter
        self.assertTrue(game.wait_for(PROMPT), game.screen)
        self.assertNotIn("(press any key)\nk", game.screen, "the key is not echoed")
        self.assertIn("\x1b[H\x1b[2J", game.screen, "the screen is cleared")

    def test_a_command_is_read_with_echo_and_carried_out(self):
        self.to_first_prompt()
        start = len(self.game.screen)
        self.game.type(b"help\r")
        self.assertTrue(self.game.wait_for("help\n" + HELP + PROMPT, start), self.game.screen[start:])

    def test_a_line_is_edited_with_the_arrow_keys_and_recalled_from_the_history(self):
        # Wine turns the terminal's key sequences into the console's key
        # events, which drive the game's line editor.
        self.to_first_prompt()
        start = len(self.game.screen)
        self.game.type(b"hlp\x1b[D\x1b[De\r")  # h l p, Left, Left, e: "help"
        self.assertTrue(self.game.wait_for("help\n" + HELP + PROMPT, start), self.game.screen[start:])
        again = len(self.game.screen)
        self.game.type(b"\x1b[A")  # Up: the last command
        self.assertTrue(self.game.wait_for("help", again), self.game.screen[again:])
        self.game.type(b"\r")
        self.assertTrue(self.game.wait_for("help\n" + HELP + PROMPT, again), self.game.screen[again:])

    def test_home_and_end_move_to_the_ends_of_the_line(self):
        # Wine makes Home and End of the terminal's ESC [ H and ESC [ F (and
        # Ctrl-A, Ctrl-E) key events of their own. ESC [ 1 ~ and ESC [ 4 ~
        # it hands over as key events with no key code, character or scan
        # code, the same for both, which no program can tell apart.
        self.to_first_prompt()
        start = len(self.game.screen)
        self.game.type(b"elp\x1b[Hh\x1b[F\r")  # e l p, Home, h, End, Enter: "help"
        self.assertTrue(self.game.wait_for(HELP + PROMPT, start), self.game.screen[start:])
        again = len(self.game.screen)
        self.game.type(b"el\x01h\x05p\r")  # e l, Ctrl-A, h, Ctrl-E, p: "help"
        self.assertTrue(self.game.wait_for(HELP + PROMPT, again), self.game.screen[again:])

    def test_repeated_up_and_down_recall_the_right_line(self):
        self.to_first_prompt()
        for line in (b"help", b"hi"):
            start = len(self.game.screen)
            self.game.type(line + b"\r")
            self.assertTrue(self.game.wait_for(PROMPT, start + len(line)), self.game.screen[start:])
        start = len(self.game.screen)
        self.game.type(b"\x1b[A\x1b[A\x1b[B\x1b[A\x1b[B\x1b[A\x1b[A\r")  # up to "help" at last
        self.assertTrue(self.game.wait_for(HELP + PROMPT, start), self.game.screen[start:])

    def test_ctrl_d_on_an_empty_line_ends_the_input_with_status_zero(self):
        self.to_first_prompt()
        self.game.type(b"x\x7f\x04")  # x, Backspace: the line is empty again
        self.assertEqual(self.game.finish(), 0, self.game.screen[-300:])
        self.assertTrue(kept_after(self.game.screen, PROMPT + "\n"), self.game.screen[-300:])
        self.assertEqual(self.game.settings(), self.game.before)

    def test_ctrl_z_then_enter_on_an_empty_line_ends_the_input_with_status_zero(self):
        self.to_first_prompt()
        self.game.keys_not_signals()
        start = len(self.game.screen)
        self.game.type(b"\x1ax\x7f")  # Ctrl-Z shows as ^Z; x is ignored after it; Backspace takes it back
        self.game.type(b"help\r")
        self.assertTrue(self.game.wait_for("help\n" + HELP + PROMPT, start), self.game.screen[start:])
        self.game.type(b"\x1a\r")
        self.assertEqual(self.game.finish(), 0, self.game.screen[-300:])
        self.assertTrue(kept_after(self.game.screen, PROMPT + "^Z\n"), self.game.screen[-300:])
        self.assertEqual(self.game.settings(), self.game.before)

    def test_ctrl_z_at_the_key_wait_ends_the_input_with_status_zero(self):
        self.assertTrue(self.game.wait_for("(press any key)\n"), self.game.screen)
        self.assertTrue(self.game.wait_for_settings(lambda t: t != self.game.before), "Wine takes the terminal over")
        self.game.keys_not_signals()
        self.game.type(b"\x1a")
        self.assertEqual(self.game.finish(), 0, self.game.screen[-300:])
        self.assertNotIn("While out walking", self.game.screen)
        self.assertEqual(self.game.settings(), self.game.before)

    def test_keys_typed_during_a_pause_are_thrown_away(self):
        self.to_first_prompt()
        start = len(self.game.screen)
        self.game.type(b"d\r")
        self.assertTrue(self.game.wait_for("d\n", start), self.game.screen[start:])
        # The move, then pauses of 500, 1000 and 1000 ms before the next prompt.
        self.game.type(b"help\r")
        self.assertTrue(self.game.wait_for(PROMPT, start), self.game.screen[start:])
        after = len(self.game.screen)
        self.game.type(b"quit\r")
        self.assertTrue(self.game.wait_for("play again?(y/n)", after), self.game.screen[start:])
        self.assertNotIn("NO HELP", self.game.screen[start:])
        self.assertNotIn("help", self.game.screen[start:], "the keys were not echoed either")

    def test_the_replay_question_takes_single_keys(self):
        self.to_first_prompt()
        self.game.type(b"quit\r")
        self.assertTrue(self.game.wait_for("play again?(y/n)"), self.game.screen)
        start = len(self.game.screen)
        self.game.type(b"n")
        self.assertTrue(self.game.wait_for("please?\n", start), self.game.screen[start:])
        self.game.type(b"Yy")
        self.assertTrue(self.game.wait_for("please?\nThanks, I knew you would.\n", start), self.game.screen[start:])
        self.assertTrue(self.game.wait_for("(press any key)\n", start), self.game.screen[start:])



class ConsoleWindowEscape(unittest.TestCase):
    def test_the_escape_ends_with_status_one_and_the_terminal_as_it_was(self):
        with Folder(world_text(SHORTCUTS)) as d:
            game = WineTerminal(d.path)
            try:
                self.assertTrue(game.wait_for("(press any key)\n"), game.screen)
                game.type(b"k")
                self.assertTrue(game.wait_for(PROMPT), game.screen)
                game.type(b"n\r")
                self.assertTrue(game.wait_for("           BRAVO!\n"), game.screen[-500:])
                self.assertEqual(game.finish(), 1, game.screen[-300:])
                self.assertEqual(game.settings(), game.before)
                self.assertNotIn(CLOSING, game.screen, "a shell's window is the shell's")
                self.assertNotIn(TITLE, game.raw, "and so is its title")
            finally:
                game.close()


class OwnWindow(unittest.TestCase):
    """Started alone, as from a double-click or the Start menu, the program
    owns its console window: every way out but Ctrl-C ends with the closing
    question after the last words, and one key closes the window."""

    def start(self, world=SHIPPED, args=()):
        self.folder = Folder(world_text(world))
        self.game = WineTerminal(self.folder.path, args=args, own_window=True)

    def tearDown(self):
        self.game.close()
        self.folder.__exit__()

    def closes_after_a_key(self, last_words, status, kept=False):
        """The last words (then, for a game that is kept, the words that say
        so), the closing question, and a key closes the window."""
        game = self.game
        self.assertTrue(game.wait_for(last_words), game.screen[-500:])
        self.assertTrue(game.wait_for(CLOSING, game.screen.find(last_words)), game.screen[-300:])
        time.sleep(0.5)
        self.assertIsNone(os.waitpid(game.pid, os.WNOHANG)[0] or None, "the window waits for a key")
        game.type(b"k")
        self.assertEqual(game.finish(), status, game.screen[-300:])
        self.assertTrue(game.screen.endswith(CLOSING), game.screen[-200:])
        if kept:
            self.assertTrue(kept_after(game.screen[:-len(CLOSING)], last_words), game.screen[-300:])
        else:
            self.assertTrue(game.screen.endswith(last_words + CLOSING), game.screen[-200:])
        self.assertEqual(game.settings(), game.before)
        self.assertIn(TITLE, game.raw, "the window is named after the game")

    def test_the_escape(self):
        self.start(SHORTCUTS)
        self.assertTrue(self.game.wait_for("(press any key)\n"), self.game.screen)
        self.game.type(b"k")
        self.assertTrue(self.game.wait_for(PROMPT), self.game.screen)
        self.game.type(b"n\r")
        self.closes_after_a_key("           BRAVO!\n", 1)

    def test_the_end_of_the_input_at_a_prompt_the_question_on_a_line_of_its_own(self):
        self.start()
        self.assertTrue(self.game.wait_for("(press any key)\n"), self.game.screen)
        self.game.type(b"k")
        self.assertTrue(self.game.wait_for(PROMPT), self.game.screen)
        self.game.type(b"\x04")
        self.closes_after_a_key(PROMPT + "\n", 0, kept=True)

    def test_a_faulty_world(self):
        lines = world_text(SHIPPED).split(b"\n")
        lines[0] = b"45"
        self.folder = Folder(b"\n".join(lines))
        self.game = WineTerminal(self.folder.path, own_window=True)
        self.closes_after_a_key("torvak: zelkdata.txt: line 1 (room 1, north) holds 45; it must be 0 to 44\n", 2)

    def test_a_faulty_command_line(self):
        self.start(args=["--pace", "fast"])
        self.closes_after_a_key("Try 'torvak --help'.\n", 2)

    def test_a_message_naming_a_folder_in_any_language(self):
        self.start(args=["--world", "Spiele Übung\\none.txt"])
        self.closes_after_a_key("torvak: Spiele Übung\\none.txt: no such file\n", 2)

    def test_ctrl_c_ends_the_program_at_once_and_leaves_the_terminal_as_it_was(self):
        self.start()
        self.assertTrue(self.game.wait_for("(press any key)\n"), self.game.screen)
        self.game.type(b"k")
        self.assertTrue(self.game.wait_for(PROMPT), self.game.screen)
        self.assertNotEqual(self.game.settings(), self.game.before, "the game has the terminal in its own mode")
        self.game.type(b"\x03")
        self.assertEqual(self.game.finish(), CTRL_C_STATUS, self.game.screen[-300:])
        self.assertEqual(self.game.settings(), self.game.before)
        self.assertNotIn(CLOSING, self.game.screen)


# Where the game waits for an answer: the ends of its prompts, and of the
# replay question's "n".
WAITS = (PROMPT, "with (2)? ", "play again?(y/n)", "(press any key)\n", "please?\n")
CLEAR = "\x1b[H\x1b[2J"


def settle(game, start=0):
    """Read until the game waits (the screen after start ends with one of
    WAITS and nothing more comes); the screen's length then, or None."""
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        waiting = any(game.screen[start:].endswith(w) for w in WAITS)
        if game._read(0.3 if waiting else 0.5):
            continue
        if waiting:
            return len(game.screen)
    return None


def answer(game, keys):
    start = len(game.screen)
    game.type(keys)
    return settle(game, start)


def since_last_clear(screen):
    return screen[screen.rfind(CLEAR) + len(CLEAR):]


class KeptGames(unittest.TestCase):
    """Every game kept in a console window: each way out (the process
    killed, Ctrl-C, the window closed, the end of the input) in each state
    the game waits in; a new start shows the screen as it was, and the
    answers that follow give what an uninterrupted game gives. Started
    alone, as from a double-click: the process is the game's own.

    Closing the window is the hangup of the pseudo-terminal that is Wine's
    console: Wine ends the program then (by SIGHUP, without the
    CTRL_CLOSE_EVENT of a real window, which Wine does not send here); the
    game is kept all the same, each answer being on the disk already."""

    # (name, answers before, keys typed after them that are no answer,
    #  whether it waits for a key, whether it is in a pause (at the real
    #  pace), answers after)
    STATES = (
        ("the welcome's key", (), b"", True, False, (b"k", b"d\r", b"e\r", b"1 6\r")),
        ("a prompt with a line half typed", (b"k",), b"go no", False, False, (b"d\r", b"e\r", b"1 6\r")),
        ("a fight's question", (b"k", b"d\r", b"e\r"), b"", False, False, (b"1 6\r", b"e\r")),
        ("the replay question", (b"k", b"quit\r"), b"", True, False, (b"n", b"y", b"k", b"d\r")),
        ("a pause", (b"k", b"zap rat\r"), b"", False, True, (b"d\r", b"e\r")),
    )
    WAYS = ("killed", "Ctrl-C", "the window closed", "the end of the input")

    def setUp(self):
        self.folder = Folder(world_text(SHIPPED))
        self.games = []

    def tearDown(self):
        for game in self.games:
            game.close()
        self.folder.__exit__()

    def play(self, state, args):
        game = WineTerminal(self.folder.path, args=args, own_window=True, state=state)
        self.games.append(game)
        return game

    def test_every_way_out_in_every_state_keeps_the_game_and_it_goes_on(self):
        for name, before, half_typed, at_a_key, in_a_pause, after in self.STATES:
            whole = self.play(None, ["--seed", "1", "--pace", "0"])
            self.assertIsNotNone(settle(whole), whole.screen)
            for keys in before:
                self.assertIsNotNone(answer(whole, keys), whole.screen[-500:])
            there = len(whole.screen)
            screen_there = since_last_clear(whole.screen)
            for keys in after:
                self.assertIsNotNone(answer(whole, keys), whole.screen[-500:])
            on_from_there = whole.screen[there:]
            for way in self.WAYS:
                if way == "the end of the input" and in_a_pause:
                    continue  # keys typed in a pause are thrown away at the next prompt
                with self.subTest(state=name, way=way):
                    self.way_out(before, half_typed, at_a_key, in_a_pause, after, way, screen_there, on_from_there)

    def way_out(self, before, half_typed, at_a_key, in_a_pause, after, way, screen_there, on_from_there):
        state = tempfile.mkdtemp(prefix="torvak-state-")
        try:
            first = self.play(state, ["--seed", "1", "--pace", "100" if in_a_pause else "0"])
            self.assertIsNotNone(settle(first), first.screen)
            for i, keys in enumerate(before):
                if in_a_pause and i == len(before) - 1:
                    start = len(first.screen)
                    first.type(keys)
                    self.assertTrue(first.wait_for("zap rat\n", start), first.screen[-300:])
                    self.assertTrue(first.wait_for(" zap rat\n", first.screen.find("zap rat\n", start) + 1))
                else:
                    self.assertIsNotNone(answer(first, keys), first.screen[-500:])
            if half_typed:
                first.type(half_typed)
                self.assertTrue(first.wait_for(PROMPT + half_typed.decode()), first.screen[-300:])
            if way == "killed":
                os.kill(first.pid, signal.SIGKILL)
                first.finish()
            elif way == "Ctrl-C":
                first.type(b"\x03")
                self.assertEqual(first.finish(), CTRL_C_STATUS, first.screen[-300:])
                self.assertIn("torvak: the game is kept in " + windows_path(state), first.screen.replace("\n", ""))
            elif way == "the window closed":
                first.hang_up()
                first.finish()
            else:
                # Ctrl-Z at a key, Ctrl-D on an empty line.
                if at_a_key:
                    first.keys_not_signals()
                first.type(b"\x1a" if at_a_key else b"\x15\x04" if half_typed else b"\x04")
                self.assertTrue(first.wait_for(CLOSING), first.screen[-300:])
                self.assertIn("torvak: the game is kept in " + windows_path(state), first.screen.replace("\n", ""))
                time.sleep(0.5)  # the window throws away the keys before its question
                first.type(b"k")
                self.assertEqual(first.finish(), 0)
            self.assertTrue(os.listdir(os.path.join(state, "torvak")), "a journal is kept")

            # A new start with no seed of its own.
            next_game = self.play(state, ["--pace", "0"])
            self.assertIsNotNone(settle(next_game), next_game.screen)
            self.assertEqual(since_last_clear(next_game.screen), screen_there)
            resumed = len(next_game.screen)
            for keys in after:
                self.assertIsNotNone(answer(next_game, keys), next_game.screen[-500:])
            self.assertEqual(next_game.screen[resumed:], on_from_there)
        finally:
            shutil.rmtree(state, ignore_errors=True)

    def test_without_xdg_state_home_the_game_is_kept_in_localappdata(self):
        process = subprocess.run([WINE_RUN, "cmd", "/c", "echo %LOCALAPPDATA%"], env=wine_env(),
                                 cwd=self.folder.path, capture_output=True, timeout=120)
        local = process.stdout.decode().strip().splitlines()[-1]
        self.assertTrue(local.lower().startswith("c:\\users\\"), local)
        prefix = os.environ.get("WINEPREFIX") or os.path.join(tempfile.gettempdir(), "torvak-wine-%d" % os.getuid())
        kept = os.path.join(prefix, "drive_c", *local[3:].split("\\"), "torvak")
        try:
            game = self.play("", ["--seed", "1", "--pace", "0"])
            self.assertIsNotNone(settle(game), game.screen)
            self.assertTrue(any(n.startswith("zelkdata.txt-") for n in os.listdir(kept)), kept)
        finally:
            shutil.rmtree(kept, ignore_errors=True)

    def test_a_second_game_on_the_kept_one_is_refused_while_the_first_runs(self):
        state = tempfile.mkdtemp(prefix="torvak-state-")
        try:
            first = self.play(state, ["--pace", "0"])
            self.assertIsNotNone(settle(first), first.screen)
            second = self.play(state, ["--pace", "0"])
            self.assertTrue(second.wait_for(CLOSING), second.screen)
            self.assertIn("is being played already", second.screen)
            second.type(b"k")
            self.assertEqual(second.finish(), 2)
            self.assertIsNotNone(answer(first, b"k"), "the first goes on")
        finally:
            shutil.rmtree(state, ignore_errors=True)


class TakingBack(unittest.TestCase):
    """Taking a move back in a console window: from each state the game
    waits in, /undo and the same answers give what an unbroken game gives;
    a place saved, the game played on and killed, is gone to after a new
    start, and --saves lists it."""

    # (name, world, answers to the place taken back to, the move taken
    #  back, what the screen ends with then, the same answers after it)
    STATES = (
        ("a prompt", SHIPPED, (b"k", b"d\r"), (b"e\r", b"1 6\r"), PROMPT,
         (b"e\r", b"1 6\r", b"quit\r", b"n", b"y")),
        ("a fight's question", SHIPPED, (b"k", b"d\r"), (b"e\r",), "with (2)? ", (b"e\r", b"1 6\r", b"quit\r")),
        # On the shortcuts world two steps down kill.
        ("the replay question after a death", SHORTCUTS, (b"x", b"d\r"), (b"d\r",), "play again?(y/n)",
         (b"d\r", b"n", b"y", b"x")),
        ("an adventure begun after a replay", SHORTCUTS, (b"x", b"d\r"), (b"d\r", b"n", b"y", b"x"), PROMPT,
         (b"d\r", b"n", b"y", b"x", b"help\r")),
    )

    def setUp(self):
        self.games = []
        self.folders = []

    def tearDown(self):
        for game in self.games:
            game.close()
        for folder in self.folders:
            folder.__exit__()

    def play(self, world, state=None, args=("--seed", "1", "--pace", "0"), folder=None):
        """The game on world, in a folder of its own unless given one (a
        kept game is named after its world file's path)."""
        if folder is None:
            folder = Folder(world_text(world))
            self.folders.append(folder)
        game = WineTerminal(folder.path, args=list(args), own_window=True, state=state)
        self.games.append(game)
        self.assertIsNotNone(settle(game), game.screen)
        return game

    def answers(self, game, all_keys):
        for keys in all_keys:
            self.assertIsNotNone(answer(game, keys), game.screen[-500:])

    def test_undo_in_every_state_then_the_same_answers_give_the_unbroken_game(self):
        for name, world, before, move, waits, after in self.STATES:
            with self.subTest(state=name):
                whole = self.play(world)
                self.answers(whole, before)
                there = len(whole.screen)
                screen_there = since_last_clear(whole.screen)
                self.answers(whole, after)
                on_from_there = whole.screen[there:]

                undone = self.play(world)
                self.answers(undone, before + move)
                self.assertTrue(undone.screen.endswith(waits), undone.screen[-300:])
                self.answers(undone, (b"/undo\r",))
                self.assertEqual(since_last_clear(undone.screen), screen_there)
                back = len(undone.screen)
                self.answers(undone, after)
                self.assertEqual(undone.screen[back:], on_from_there)

    def test_a_place_saved_is_gone_to_after_a_kill_and_a_new_start(self):
        state = tempfile.mkdtemp(prefix="torvak-state-")
        try:
            first = self.play(SHIPPED, state)
            self.answers(first, (b"k", b"d\r"))
            screen_there = since_last_clear(first.screen)
            self.answers(first, (b"/save one\r",))
            self.assertTrue(first.screen.endswith("/save one\nSaved as one.\n" + PROMPT), first.screen[-300:])
            self.answers(first, (b"e\r", b"1 6\r", b"quit\r", b"n", b"y", b"k"))
            os.kill(first.pid, signal.SIGKILL)
            first.finish()

            listed = subprocess.run([WINE_RUN, EXE, "--saves"], env=dict(wine_env(), XDG_STATE_HOME=windows_path(state)),
                                    cwd=self.folders[0].path, capture_output=True, timeout=120)
            self.assertEqual(listed.returncode, 0, listed.stderr)
            self.assertRegex(listed.stdout.decode(), r"^one \(\d{4}-\d\d-\d\d \d\d:\d\d\): adventure 1, "
                                                     r"treasure \$0\r?\n  You stumble on the ladder's rotten rungs")

            again = self.play(SHIPPED, state, folder=self.folders[0])
            self.assertIn("While out walking", again.screen, "the kept game goes on in the next adventure")
            self.answers(again, (b"/restore one\r",))
            self.assertEqual(since_last_clear(again.screen), screen_there)
            names = os.listdir(os.path.join(state, "torvak"))
            self.assertTrue(any(n.endswith("@before-restore") for n in names), names)
        finally:
            shutil.rmtree(state, ignore_errors=True)


class ConsoleScreenBuffer(unittest.TestCase):
    """Wine's console takes the virtual-terminal mode and then shows the
    sequences as they are, as Windows before 10 does: the game asks where
    the cursor went after one and, seeing it moved, clears the screen and
    moves the line editor's cursor with the console's own calls. What the
    console's screen buffer holds is read back by a program of the tests
    (console_screen.cpp) running the game's console: no sequence in it, and
    the lines as they were edited, a wrapped one, Home and End included, and
    Ctrl-L's screen drawn again."""

    def test_the_screen_buffer_holds_the_text_and_no_sequence(self):
        program = os.environ.get("TORVAK_CONSOLE_SCREEN")
        if not program:
            self.skipTest("TORVAK_CONSOLE_SCREEN names no console_screen.exe")
        with Folder() as d:
            rows_file = os.path.join(d.path, "rows.txt")
            game = WineTerminal(d.path, args=[windows_path(rows_file)], own_window=True, program=program)
            try:
                for keys, echo in ((b"go nrth\x1b[D\x1b[D\x1b[Do\r", "[go north]"),
                                   (b"ab\x0cc\r", "[abc]"),
                                   (b"w" * 100 + b"\x1b[Hx\x1b[Fy\r", "[x" + "w" * 20)):
                    self.assertTrue(game.wait_for("? "), game.screen[-300:])
                    time.sleep(0.3)
                    start = len(game.screen)
                    game.type(keys)
                    self.assertTrue(game.wait_for(echo, start), game.screen[-300:])
                self.assertEqual(game.finish(), 0, game.screen[-300:])
            finally:
                game.close()
            with open(rows_file, encoding="utf-8") as f:
                rows = f.read().split("\n")
        made, rows = rows[0], rows[1:]
        self.assertEqual(made, "made: [] at 0", "the question left the row as it was")
        long_line = "x" + "w" * 100 + "y"
        prompt = "Long? "
        self.assertEqual(rows[:6], ["What? go north", "[go north]", "Again? abc", "[abc]",
                                    (prompt + long_line)[:80], (prompt + long_line)[80:]], rows)
        self.assertEqual(rows[6:8], [("[" + long_line + "]")[:80], ("[" + long_line + "]")[80:]], rows)
        self.assertNotIn("\x1b", "".join(rows), "no sequence is shown")
        self.assertNotIn("before the clear", rows, "the screen was cleared")


class PipedIntoAConsoleWindow(unittest.TestCase):
    """Piped input, the screen a console window: the piped console's rules,
    with the screen cleared and the console given back as it was."""

    def test_a_piped_game_clears_the_console_and_ends_by_its_input(self):
        with Folder(world_text(SHIPPED)) as d:
            game = WineTerminal(d.path, args=["--pace", "0"], moves=b"x\nhelp\nquit\nn\n")
            try:
                self.assertEqual(game.finish(), 0, game.screen[-500:])
                screen = game.screen
                self.assertIn("\x1b[H\x1b[2J", screen)
                self.assertIn("What do you want to do? NO HELP FOR MORTALS", screen, "piped lines are not echoed")
                self.assertTrue(screen.endswith("play again?(y/n)please?\n\n"), screen[-200:])
                self.assertEqual(game.settings(), game.before)
            finally:
                game.close()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    EXE = os.path.abspath(sys.argv[1])
    SOURCE = os.path.abspath(sys.argv[2])
    WINE_RUN = os.path.join(SOURCE, "cmake", "wine-run.sh")
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
