#!/usr/bin/env python3
"""Which texts of the game do the tests show?

Reads every string literal of the game code (the core, the command reader,
the rooms, the actions, combat and the turns) and looks for it in the screen
logs that the scripted console writes when TORVAK_SCREEN_LOG_DIR is set.
Prints the texts that no test's output holds, and a count. A map of what is
untested, not a gate: it always exits 0 unless it cannot read its input.

usage: messages.py SOURCE_ROOT LOG_DIR
"""
import glob
import os
import re
import sys

# Literals of the code that are never shown: command words, abbreviations,
# nouns compared with what is typed, and the names of the world file's
# fields, which are shown only inside longer messages.
NOT_SHOWN = {
    "pun", "sla", "att", "sta", "kil", "fig", "kic", "go ", "mov", "cli", "run", "wal",
    "tak", "get", "ste", "lif", "dro", "put", "thr", "bre", "unl", "ope", "rea", "dri",
    "swa", "bri", "pay", "hel", "qui", "che", "n", "s", "e", "w", "u", "d",
    "go north", "go south", "go east", "go west", "go up", "go down",
    "north", "south", "east", "west", "up", "down", "object1", "monster", "object2", "object3",
    "aeiou",
}
FOLDERS = ["core", "input", "rooms", "actions", "combat", "play", "program"]
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def literals(root):
    for folder in FOLDERS:
        for path in sorted(glob.glob(os.path.join(root, "src", folder, "*.cpp"))):
            for number, line in enumerate(open(path, encoding="utf-8"), 1):
                if line.lstrip().startswith(("#include", "//")):
                    continue
                for match in LITERAL.finditer(line):
                    text = unescape(match.group(1))
                    if re.search(r"[A-Za-z]", text) and text not in NOT_SHOWN:
                        yield os.path.relpath(path, root), number, text


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, logs = sys.argv[1], sys.argv[2]
    shown = ""
    for path in glob.glob(os.path.join(logs, "*.log")):
        shown += open(path, encoding="utf-8", errors="replace").read()
    if not shown:
        sys.exit("no screen logs in " + logs)
    texts = list(literals(root))
    missing = [(p, n, t) for p, n, t in texts if t not in shown]
    for path, number, text in missing:
        print(f"not shown by any test: {path}:{number}: {text!r}")
    print(f"texts of the game shown by the tests: {len(texts) - len(missing)} of {len(texts)}")


if __name__ == "__main__":
    main()
