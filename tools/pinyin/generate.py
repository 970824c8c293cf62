#!/usr/bin/env python3
"""Writes the pinyin syllable table of word2spell: qybase/util/word2spellTable.inc.

GB2312 arranges its 3755 level-1 characters (0xB0A1 to 0xD7F9) by pinyin. The table holds one row
per syllable: the GB2312 code of the first level-1 character read with that syllable, and the
syllable in lower-case ASCII without tones ("v" stands for u-umlaut: "lv", "nve").

Sources, both from Debian's packages:
  - the characters: every level-1 code decoded by glibc's iconv program (package libc-bin);
  - the readings: the Unihan database's Unihan_Readings.txt (package unicode-data, installed by
    scripts/bootstrap): kMandarin, kXHC1983, kHanyuPinyin, kTGHZ2013 and kHanyuPinlu.

A character may have several readings. The walk keeps the current syllable while the character
has it; otherwise the next syllable is the reading, after the current one in GB2312's order, that
the longest run of the following characters shares. The result is checked before it is written:
396 rows, codes strictly ascending, every syllable once and in GB2312's order, the known rows
at both ends.

Run it once, by hand, after a change here; the generated file is committed:
    tools/pinyin/generate.py [--unihan /usr/share/unicode/Unihan_Readings.txt.bz2] [--out FILE]
"""

import argparse
import bz2
import os
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
READING_FIELDS = ("kMandarin", "kXHC1983", "kHanyuPinyin", "kTGHZ2013", "kHanyuPinlu")

# The rows every correct table has at its two ends (code, syllable).
KNOWN_ROWS = [
    (0xB0A1, "a"), (0xB0A3, "ai"), (0xB0B0, "an"), (0xB0B9, "ang"), (0xB0BC, "ao"), (0xB0C5, "ba"),
    (0xD7E2, "zu"), (0xD7EA, "zuan"), (0xD7EC, "zui"), (0xD7F0, "zun"), (0xD7F2, "zuo"),
]
ROW_COUNT = 396


def level1_codes():
    for first in range(0xB0, 0xD8):
        for second in range(0xA1, 0xFF):
            if first == 0xD7 and second > 0xF9:
                break
            yield (first << 8) | second


def decode_with_iconv(codes):
    """The characters of the codes, one per code, as glibc's iconv decodes GB2312."""
    data = b"\n".join(bytes([code >> 8, code & 0xFF]) for code in codes)
    text = subprocess.run(["iconv", "-f", "GB2312", "-t", "UTF-8"], input=data, check=True,
                          capture_output=True).stdout.decode("utf-8")
    chars = text.split("\n")
    if len(chars) != len(codes) or any(len(c) != 1 for c in chars):
        sys.exit("iconv did not decode every level-1 code to one character")
    return chars


def ascii_syllable(reading):
    """'lǘ' -> 'lv', 'zhuāng' -> 'zhuang'."""
    reading = reading.lower().replace("ü", "v")
    for marked in "ǖǘǚǜ":
        reading = reading.replace(marked, "v")
    plain = "".join(c for c in unicodedata.normalize("NFD", reading) if not unicodedata.combining(c))
    return plain if plain.isascii() and plain.isalpha() else None


def load_readings(path):
    """Code point -> toneless syllables, most common first (the order of READING_FIELDS)."""
    fields = {}
    with bz2.open(path, "rt", encoding="utf-8") if path.endswith(".bz2") else open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            point, field, value = line.rstrip("\n").split("\t", 2)
            if field in READING_FIELDS:
                fields.setdefault(int(point[2:], 16), {})[field] = value
    readings = {}
    for point, by_field in fields.items():
        found = []
        for field in READING_FIELDS:
            for item in by_field.get(field, "").split():
                if field in ("kXHC1983", "kHanyuPinyin", "kTGHZ2013"):
                    words = item.split(":", 1)[1].split(",")  # "0744.110:luǎn,kūn"
                elif field == "kHanyuPinlu":
                    words = [item.split("(")[0]]            # "luǎn(87)"
                else:
                    words = [item]
                for word in words:
                    syllable = ascii_syllable(word)
                    if syllable and syllable not in found:
                        found.append(syllable)
        readings[point] = found
    return readings


def gb_order(syllable):
    """GB2312's order of syllables: u-umlaut sorts as u, after u ("lu" < "lv" < "luan" < "lve")."""
    return (syllable.replace("v", "u"), syllable)


def build_rows(codes, chars, readings):
    sets = [readings.get(ord(c), []) for c in chars]
    missing = [hex(code) for code, s in zip(codes, sets) if not s]
    if missing:
        sys.exit("no reading for " + ", ".join(missing))

    def run_length(start, syllable):
        n = start
        while n < len(sets) and syllable in sets[n]:
            n += 1
        return n - start

    rows = []
    current = ""
    for i, candidates in enumerate(sets):
        if current in candidates:
            continue
        later = [s for s in candidates if gb_order(s) > gb_order(current)] or candidates
        current = min(later, key=lambda s: (-run_length(i, s), gb_order(s)))
        rows.append((codes[i], current))
    return rows


def check(rows):
    problems = []
    if len(rows) != ROW_COUNT:
        problems.append("%d rows, not %d" % (len(rows), ROW_COUNT))
    syllables = [s for _, s in rows]
    if len(set(syllables)) != len(syllables):
        problems.append("a syllable has two rows")
    for (c1, s1), (c2, s2) in zip(rows, rows[1:]):
        if c1 >= c2 or gb_order(s1) >= gb_order(s2):
            problems.append("rows out of order: %X %s, %X %s" % (c1, s1, c2, s2))
    by_code = dict(rows)
    for code, syllable in KNOWN_ROWS:
        if by_code.get(code) != syllable:
            problems.append("row %X is %r, not %r" % (code, by_code.get(code), syllable))
    if problems:
        sys.exit("\n".join(problems))


def write(rows, out):
    lines = ["// Generated by tools/pinyin/generate.py from GB2312 (glibc iconv) and Unihan_Readings.txt",
             "// (Debian's unicode-data). Do not edit: run the tool again.",
             "// One row per syllable: the signed GB2312 code of its first level-1 character, the syllable."]
    for code, syllable in rows:
        lines.append('{%d, "%s"},' % (code - 0x10000, syllable))
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan", default="/usr/share/unicode/Unihan_Readings.txt.bz2")
    parser.add_argument("--out", default=os.path.join(ROOT, "qybase", "util", "word2spellTable.inc"))
    args = parser.parse_args()
    codes = list(level1_codes())
    chars = decode_with_iconv(codes)
    rows = build_rows(codes, chars, load_readings(args.unihan))
    check(rows)
    write(rows, args.out)
    print("%d rows written to %s" % (len(rows), args.out))


if __name__ == "__main__":
    main()
