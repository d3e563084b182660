#!/usr/bin/env python3
"""Writes src/console/char_width_table.h, the columns that a terminal gives
each character, from Unicode's data files (Debian's unicode-data package):

  0  nonspacing and enclosing marks (Mn, Me), format characters (Cf) but the
     soft hyphen and the prepended concatenation marks, and the Hangul
     vowels and final consonants that join a syllable (U+1160-U+11FF,
     U+D7B0-U+D7FF): they stand in the cell of the character before them
  2  East Asian Wide and Fullwidth (W, F in EastAsianWidth.txt), and the
     characters that Unicode 16.0 made Wide where the data is older
     (DRAWN_WIDE below): glibc's wcwidth, and so tmux and xterm, draw them
     in two columns already
  1  every other character

The game's build does not run this; the tables it writes are committed.
With --js it writes the same table for the web page's terminal (xterm.js
counts columns with it, as the game does), web/char_widths.js.

  tools/char_widths.py [--js] [UNICODE_DIR] > src/console/char_width_table.h
"""
import sys

args = [a for a in sys.argv[1:] if a != "--js"]
as_js = "--js" in sys.argv[1:]
folder = args[0] if args else "/usr/share/unicode"


def ranges_of(path, keep):
    """(first, last, value) for each line of a Unicode data file whose
    property keep() maps to a value."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(";")]
            value = keep(fields)
            if value is None:
                continue
            span = fields[0].split("..")
            out.append((int(span[0], 16), int(span[-1], 16), value))
    return out


width = {}
for first, last, w in ranges_of(f"{folder}/EastAsianWidth.txt",
                                lambda f: 2 if f[1] in ("W", "F") else None):
    for c in range(first, last + 1):
        width[c] = 2

# Unicode 16.0 made these Wide: the circled numbers on black squares
# (U+3248-U+324F, Ambiguous before) and the Yijing hexagrams (U+4DC0-U+4DFF,
# Neutral before). The terminals draw them in two columns, whatever data
# the files here are of; from 16.0 on the files say so themselves.
DRAWN_WIDE = [(0x3248, 0x324F), (0x4DC0, 0x4DFF)]
for first, last in DRAWN_WIDE:
    for c in range(first, last + 1):
        width[c] = 2

prepended = set()
for first, last, _ in ranges_of(f"{folder}/PropList.txt",
                                lambda f: True if f[1] == "Prepended_Concatenation_Mark" else None):
    prepended.update(range(first, last + 1))

# UnicodeData.txt names a range by its first and last lines.
with open(f"{folder}/UnicodeData.txt", encoding="utf-8") as f:
    start = None
    for line in f:
        fields = line.split(";")
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            start = code
            continue
        codes = range(start, code + 1) if name.endswith(", Last>") else [code]
        start = None
        if category in ("Mn", "Me") or (category == "Cf" and code != 0xAD and code not in prepended):
            for c in codes:
                width[c] = 0
for c in list(range(0x1160, 0x1200)) + list(range(0xD7B0, 0xD800)):
    width[c] = 0

runs = []
for c in sorted(width):
    w = width[c]
    if runs and runs[-1][1] == c - 1 and runs[-1][2] == w:
        runs[-1][1] = c
    else:
        runs.append([c, c, w])

with open(f"{folder}/EastAsianWidth.txt", encoding="utf-8") as f:
    head = [f.readline() for _ in range(3)]
version = head[0].strip("# \n").replace("EastAsianWidth-", "").replace(".txt", "")
# "# © 2022 Unicode®, Inc.": the year of the data, for its notice.
year = head[2].split()[2]
notice = (f"// The data is Unicode's, copyright 1991-{year} Unicode, Inc., under its\n"
          "// licence (packaging/debian/copyright).")

if as_js:
    print(f"""// The columns of the characters that do not take one, as ranges of code
// points in order [first, last, columns]: written by tools/char_widths.py
// from Unicode {version}'s data files, the same table as the game's
// (src/console/char_width_table.h), for the page's terminal.
{notice}
const torvakWidths = [""")
    for first, last, w in runs:
        print(f"  [0x{first:04X}, 0x{last:04X}, {w}],")
    print("];")
    sys.exit(0)

print(f"""// The columns of the characters that do not take one, as ranges of code
// points in order: written by tools/char_widths.py from Unicode {version}'s
// data files; see there for the rules. Every other character takes one
// column.
{notice}
#pragma once

#include <cstdint>

namespace torvak::widths {{

struct WidthRange {{
    char32_t first, last;
    std::uint8_t columns;
}};

inline constexpr WidthRange ranges[] = {{""")
for first, last, w in runs:
    print(f"    {{0x{first:04X}, 0x{last:04X}, {w}}},")
print("""};

}  // namespace torvak::widths""")
