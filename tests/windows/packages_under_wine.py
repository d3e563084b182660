#!/usr/bin/env python3
"""The Windows packages: the zip's layout, line ends and README, and the
installer run silently under Wine, its files, shortcut, App Paths entry and
Apps & features entry with the size, the installed game played, and a
silent uninstall that leaves nothing: not its copy in %TEMP%, nor the
folders that the install made on its way.

    packages_under_wine.py ZIP SETUP_EXE SOURCE_DIR [unittest options]

Wine runs through cmake/wine-run.sh; WINEPREFIX, when set, chooses its
folder (the installer writes into that folder's user profile).
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

ZIP = ""
SETUP = ""
SOURCE = ""
WINE_RUN = ""
VERSION = ""

TEXTS = ["zelkdata.txt", "README.txt", "LICENSE.txt", "LICENSE-MinGW-w64.txt"]
FILES = ["torvak.exe", *TEXTS]
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\torvak"
APP_PATHS_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\torvak.exe"


def wine(*args, stdin=None, cwd=None):
    """A program under Wine; (status, stdout). Output goes to a file, not a
    pipe, which a Wine server started here would hold open."""
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    with tempfile.TemporaryFile() as out:
        status = subprocess.run([WINE_RUN, *args], input=stdin, stdout=out, stderr=subprocess.DEVNULL, cwd=cwd,
                                env=env, timeout=120).returncode
        out.seek(0)
        return status, out.read()


def unix_path(windows_path):
    status, out = wine("winepath", "-u", windows_path)
    assert status == 0, windows_path
    return out.decode().strip()


def user_folder(variable):
    """A folder of the user's profile, from the variable that names it."""
    status, out = wine("cmd", "/c", "echo", "%" + variable + "%")
    assert status == 0, variable
    return unix_path(out.decode().strip())


def windows_path(unix_path):
    status, out = wine("winepath", "-w", unix_path)
    assert status == 0, unix_path
    return out.decode().strip()


def wait_until_gone(*paths, seconds=90):
    end = time.monotonic() + seconds
    while any(os.path.exists(path) for path in paths) and time.monotonic() < end:
        time.sleep(0.5)


def uninstaller_copies():
    """The folders of %TEMP% in which uninstallers run copies of themselves."""
    temp = user_folder("TEMP")
    return {os.path.join(temp, name) for name in os.listdir(temp) if re.fullmatch(r"~nsu.*\.tmp", name, re.I)}


def registry_value(key, name):
    """A value of the registry as reg shows it: (type, data), or None."""
    status, out = wine("reg", "query", key, *(["/ve"] if name == "" else ["/v", name]))
    if status != 0:
        return None
    m = re.search(r"^\s+(?:\S+|\(Default\))\s+(REG_\w+)\s+(.*?)\s*$", out.decode(errors="replace"), re.M)
    return (m.group(1), m.group(2)) if m else None


class Zip(unittest.TestCase):
    def test_one_top_folder_holds_the_game_its_world_and_its_notices(self):
        with zipfile.ZipFile(ZIP) as z:
            self.assertEqual(z.namelist(), [f"torvak-{VERSION}/{name}" for name in FILES])

    def test_every_text_file_has_cr_lf_line_ends(self):
        with zipfile.ZipFile(ZIP) as z:
            for name in TEXTS:
                text = z.read(f"torvak-{VERSION}/{name}")
                self.assertGreater(text.count(b"\r\n"), 10, name)
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), name + ": a line feed without CR")
                self.assertTrue(text.endswith(b"\r\n"), name)

    def test_the_readme_tells_the_version_and_both_shells(self):
        with zipfile.ZipFile(ZIP) as z:
            readme = z.read(f"torvak-{VERSION}/README.txt").decode()
        for text in [VERSION, "Get-Content moves.txt | .\\torvak.exe", "torvak < moves.txt", "MIT"]:
            self.assertIn(text, readme)

    def test_the_readme_gives_every_status_as_a_command_prompt_shows_it(self):
        with zipfile.ZipFile(ZIP) as z:
            readme = z.read(f"torvak-{VERSION}/README.txt").decode()
        statuses = readme[readme.index("Exit statuses"):readme.index("Version and licence")]
        rows = re.findall(r"^    (-?\d+) ", statuses, re.M)
        # Ctrl-C's status is 0xC000013A, which %ERRORLEVEL% and $LASTEXITCODE
        # show signed.
        self.assertEqual(rows, ["0", "1", "2", "3", "-1073741510"])
        self.assertNotIn("3221225786", readme)
        # --check's statuses, as doc/worlds.md has them: notes alone are 0.
        self.assertIn("--check gives 0 for a world with nothing but notes, 1 when it reports an error or a "
                      "warning, and 2 when the file cannot be read.", " ".join(statuses.split()))

    def test_the_readme_lists_every_option_of_the_help_and_where_the_game_is_kept(self):
        with zipfile.ZipFile(ZIP) as z, tempfile.TemporaryDirectory() as folder:
            readme = z.read(f"torvak-{VERSION}/README.txt").decode()
            exe = os.path.join(folder, "torvak.exe")
            with open(exe, "wb") as f:
                f.write(z.read(f"torvak-{VERSION}/torvak.exe"))
            status, help_text = wine(exe, "--help", cwd=folder)
        self.assertEqual(status, 0)
        options = re.findall(r"^ +(?:-\w, )?(?:-\?, )?(--[a-z-]+)", help_text.decode(), re.M)
        self.assertGreater(len(options), 10, help_text)
        listed = readme[readme.index("\nOptions\r\n"):readme.index("Exit statuses")]
        for option in options:
            self.assertRegex(listed, r"(?m)^ +(?:-\w, )?(?:-\?, /\?, )?" + re.escape(option) + r"\b", option)
        for words in ["%LOCALAPPDATA%\\torvak", "torvak --new", "--no-save"]:
            self.assertIn(words, readme)

    def test_the_world_plays_as_the_shipped_one(self):
        with zipfile.ZipFile(ZIP) as z:
            world = z.read(f"torvak-{VERSION}/zelkdata.txt")
        with open(os.path.join(SOURCE, "data", "zelkdata.txt"), "rb") as f:
            self.assertEqual(world, f.read().replace(b"\n", b"\r\n"))


def utf16(text):
    return text.encode("utf-16-le")


class Executable(unittest.TestCase):
    """torvak.exe as the zip holds it: its version information, manifest,
    no time stamp and no symbols."""

    @classmethod
    def setUpClass(cls):
        with zipfile.ZipFile(ZIP) as z:
            cls.exe = z.read(f"torvak-{VERSION}/torvak.exe")

    def version_value(self, key):
        # The key, its zero and the padding to four bytes, then the value.
        m = re.search(re.escape(utf16(key)) + rb"(?:\0\0)+((?:[^\0].)+)\0\0", self.exe, re.S)
        self.assertIsNotNone(m, key)
        return m.group(1).decode("utf-16-le")

    def test_the_version_information_comes_from_the_project(self):
        self.assertEqual(self.version_value("FileVersion"), VERSION)
        self.assertEqual(self.version_value("ProductVersion"), VERSION)
        self.assertEqual(self.version_value("ProductName"), "Citadel Torvak")
        self.assertIn("haunted castle", self.version_value("FileDescription"))
        copyright = self.version_value("LegalCopyright")
        self.assertIn("MIT", copyright)
        with open(os.path.join(SOURCE, "LICENSE")) as f:
            self.assertIn(copyright.split(";")[0], f.read())

    def test_the_manifest_asks_for_utf_8_and_long_paths(self):
        m = re.search(rb"<assembly .*?</assembly>", self.exe, re.S)
        self.assertIsNotNone(m)
        manifest = m.group(0).decode()
        self.assertRegex(manifest, r"<activeCodePage[^>]*>UTF-8</activeCodePage>")
        self.assertRegex(manifest, r"<longPathAware[^>]*>true</longPathAware>")
        self.assertIn("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", manifest)  # Windows 10 and 11
        self.assertIn(f'version="{VERSION}.0"', manifest)

    def test_no_time_stamp_and_no_symbols(self):
        pe = struct.unpack_from("<I", self.exe, 0x3C)[0]
        self.assertEqual(self.exe[pe:pe + 4], b"PE\0\0")
        stamp, symbols_at, symbols = struct.unpack_from("<III", self.exe, pe + 8)
        self.assertEqual((stamp, symbols_at, symbols), (0, 0, 0))
        self.assertNotIn(b".debug_info", self.exe)


class Installer(unittest.TestCase):
    """Install, look, play, uninstall, each test in that order: into the
    usual folder, and into a folder whose parents the install has to make."""

    def install(self, folder, *args):
        """A silent install into folder, which it checks."""
        self.copies_before = uninstaller_copies()
        status, _ = wine(SETUP, "/S", *args)
        self.assertEqual(status, 0)
        self.assertEqual(sorted(os.listdir(folder)), sorted([*FILES, "uninstall.exe"]))
        self.assertTrue(os.path.isfile(self.shortcut), self.shortcut)
        with zipfile.ZipFile(ZIP) as z:
            for name in FILES:
                with open(os.path.join(folder, name), "rb") as f:
                    self.assertEqual(f.read(), z.read(f"torvak-{VERSION}/{name}"), name)

        status, entry = wine("reg", "query", UNINSTALL_KEY)
        self.assertEqual(status, 0, "the uninstaller is registered")
        entry = entry.decode(errors="replace")
        for value in ["DisplayName", "DisplayVersion", "UninstallString", "QuietUninstallString",
                      "InstallLocation"]:
            self.assertRegex(entry, value + r"\s+REG_SZ")
        self.assertRegex(entry, r"DisplayVersion\s+REG_SZ\s+" + VERSION.replace(".", r"\."))
        self.assertRegex(entry, r"QuietUninstallString\s+REG_SZ\s+\"[^\"]*\\uninstall\.exe\" /S")
        # The size that Apps & features shows: the folder's, in KiB.
        kind, size = registry_value(UNINSTALL_KEY, "EstimatedSize")
        self.assertEqual(kind, "REG_DWORD")
        total = sum(os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder))
        self.assertLessEqual(abs(int(size, 16) - total / 1024), len(FILES) + 1, (size, total))
        # Win+R finds the game by its name.
        exe = windows_path(os.path.join(folder, "torvak.exe"))
        self.assertEqual(registry_value(APP_PATHS_KEY, ""), ("REG_SZ", exe))
        self.assertEqual(registry_value(APP_PATHS_KEY, "Path"), ("REG_SZ", exe.rsplit("\\", 1)[0]))

    def uninstall(self, folder):
        """A silent uninstall, which must leave nothing of the install: the
        uninstaller runs from a copy of itself and returns at once; the copy
        removes the folder meanwhile, then goes itself."""
        status, _ = wine(os.path.join(folder, "uninstall.exe"), "/S")
        self.assertEqual(status, 0)
        wait_until_gone(folder)
        self.assertFalse(os.path.exists(folder), "the folder is gone")
        self.assertFalse(os.path.exists(self.shortcut), "the shortcut is gone")
        self.assertIsNone(registry_value(UNINSTALL_KEY, "DisplayName"), "the Apps & features entry is gone")
        self.assertIsNone(registry_value(APP_PATHS_KEY, ""), "the App Paths entry is gone")
        copies = uninstaller_copies() - self.copies_before
        wait_until_gone(*copies)
        self.assertEqual(uninstaller_copies() - self.copies_before, set(), "the uninstaller's copy in %TEMP% is gone")

    def setUp(self):
        self.shortcut = os.path.join(user_folder("APPDATA"), "Microsoft", "Windows", "Start Menu", "Programs",
                                     "Citadel Torvak.lnk")

    def test_a_silent_install_plays_and_a_silent_uninstall_leaves_nothing(self):
        folder = os.path.join(user_folder("LOCALAPPDATA"), "Programs", "torvak")
        if os.path.exists(os.path.join(folder, "uninstall.exe")):  # left by a run that failed half-way
            wine(os.path.join(folder, "uninstall.exe"), "/S")
            wait_until_gone(folder)
        self.assertFalse(os.path.exists(folder), "not installed before")
        self.install(folder)

        # The installed game, from another folder: its world is the one beside it.
        exe = os.path.join(folder, "torvak.exe")
        with tempfile.TemporaryDirectory() as elsewhere:
            status, out = wine(exe, "--pace", "0", stdin=b"x\nhelp\nquit\nn\n", cwd=elsewhere)
        self.assertEqual(status, 0, out[-300:])
        self.assertIn(b"NO HELP FOR MORTALS IN THIS GAME!", out)
        self.assertTrue(out.endswith(b"play again?(y/n)please?\n\n"), out[-200:])

        self.uninstall(folder)

    def test_the_folders_that_the_install_made_on_its_way_go_with_it(self):
        with tempfile.TemporaryDirectory(dir=user_folder("TEMP")) as there:
            folder = os.path.join(there, "Games", "Adventures", "torvak")
            self.install(folder, "/D=" + windows_path(folder))
            self.uninstall(folder)
            self.assertEqual(os.listdir(there), [], "the folders that the install made are gone")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    ZIP, SETUP, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
    WINE_RUN = os.path.join(SOURCE, "cmake", "wine-run.sh")
    VERSION = os.path.basename(ZIP).split("-")[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
