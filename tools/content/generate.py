#!/usr/bin/env python3
"""Writes the content converter's eight sources from the idiom master file.

The master (idioms.tsv, tab-separated, one idiom a row) is the only place the content is edited.
Its last column, picture, describes the idiom's question picture; the build draws it with
tools/question_pictures (the notation is in tools/question_pictures/README.md), and this script
only checks that it is there. This script writes, into resources/audio/:
  dorlume_cn.plist, dorlume.plist, dorlume_tw.plist, dorlume_en.plist
      stage records: a dictionary of strings, key = stage id, value = "first|level|idiom|decoys"
  jieshi_cn.plist, jieshi.plist, jieshi_tw.plist, jieshi_en.plist
      explanations, plain text: one "idiom||explanation||origin" line per idiom
The default variant is the simplified one. The traditional variant is converted with OpenCC
(s2tw) plus the few corrections below; the English variant keeps the simplified idioms as
answers and carries the English gloss, explanations and origins.

Usage: generate.py [--master idioms.tsv] [--out resources/audio]
"""

import argparse
import csv
import os
import subprocess
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

COLUMNS = ["id", "level", "idiom", "pinyin", "decoys", "gloss_en",
           "explain_zh", "origin_zh", "explain_en", "origin_en", "picture"]
LEVELS = {-1, 0, 1, 2}
BOARD_CELLS = 24

# Words where OpenCC, converting without the sense of the sentence, picks the wrong character
# or a variant that the usual Taiwan spelling does not use (checked by eye).
TW_PHRASE_FIXES = [
    ("嚐膽", "嘗膽"), ("懸樑", "懸梁"), ("系在房樑", "繫在房梁"), ("鍾發出", "鐘發出"),
    ("揹", "背"), ("一干到底", "一幹到底"), ("出徵", "出征"), ("車伕", "車夫"),
    ("欒佈", "欒布"), ("孃家", "娘家"), ("西后面", "西後面"), ("遊酢", "游酢"),
    ("三五曆紀", "三五歷紀"),
]
# Decoys are converted one character at a time, without context.
TW_DECOY_FIXES = {"钟": "鐘"}


def fail(message):
    sys.exit("generate.py: " + message)


def stripped_by_converter(text):
    return "'" in text or any(0x2000 <= ord(c) <= 0x2010 for c in text)


def read_master(path):
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE)
        if reader.fieldnames != COLUMNS:
            fail(f"{path}: the header must be {' '.join(COLUMNS)}")
        rows = list(reader)
    seen_ids, seen_idioms = set(), set()
    for n, row in enumerate(rows, start=2):
        where = f"{path}:{n}"
        if any(row[c] is None or row[c] == "" for c in COLUMNS) or None in row:
            fail(f"{where}: every row needs exactly {len(COLUMNS)} non-empty fields")
        for c in COLUMNS:
            text = row[c]
            if stripped_by_converter(text) or "|" in text or text != text.strip():
                fail(f"{where}: {c} holds a quote, a U+2000..U+2010 character, a bar or outer blanks")
        try:
            row["id"], row["level"] = int(row["id"]), int(row["level"])
        except ValueError:
            fail(f"{where}: id and level must be decimal numbers")
        if row["id"] < 1 or row["id"] in seen_ids:
            fail(f"{where}: id {row['id']} is below 1 or repeated")
        if row["level"] not in LEVELS:
            fail(f"{where}: level {row['level']} is not one of {sorted(LEVELS)}")
        idiom, decoys = row["idiom"], row["decoys"]
        if len(idiom) != 4 or idiom in seen_idioms:
            fail(f"{where}: the idiom must have four characters and appear once")
        if len(set(decoys)) != len(decoys) or set(decoys) & set(idiom):
            fail(f"{where}: decoys must be distinct and not among the idiom's characters")
        if len(set(idiom)) + len(decoys) > BOARD_CELLS:
            fail(f"{where}: idiom and decoys exceed the {BOARD_CELLS} cells of the board")
        seen_ids.add(row["id"])
        seen_idioms.add(idiom)
    return sorted(rows, key=lambda r: r["id"])


def opencc_s2tw(texts):
    """Converts each text (no newlines) to traditional Chinese, Taiwan standard."""
    data = "".join(t + "\n" for t in texts)
    try:
        out = subprocess.run(["opencc", "-c", "s2tw.json"], input=data, capture_output=True,
                             text=True, encoding="utf-8", check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        fail(f"opencc failed: {e}")
    lines = out.split("\n")[:len(texts)]
    if len(lines) != len(texts):
        fail("opencc returned a different number of lines")
    return lines


def fix_tw(text):
    for wrong, right in TW_PHRASE_FIXES:
        text = text.replace(wrong, right)
    return text


def traditional_rows(rows):
    texts = []
    for r in rows:
        texts += [r["idiom"], r["explain_zh"], r["origin_zh"]]
    decoy_chars = sorted({c for r in rows for c in r["decoys"]})
    converted = opencc_s2tw(texts + decoy_chars)
    decoy_map = dict(zip(decoy_chars, converted[len(texts):]))
    decoy_map.update(TW_DECOY_FIXES)
    result = []
    for i, r in enumerate(rows):
        idiom, explain, origin = (fix_tw(t) for t in converted[3 * i:3 * i + 3])
        result.append(dict(r, idiom=idiom, explain_zh=explain, origin_zh=origin,
                           decoys="".join(decoy_map[c] for c in r["decoys"])))
    return result


def stage_plist(rows, first_column, title):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             f"<!-- Stage records, {title}: stage id, then first text|level|idiom|decoys. "
             "Written by tools/content/generate.py from tools/content/idioms.tsv. -->",
             '<plist version="1.0">', "<dict>"]
    for r in rows:
        value = f"{r[first_column]}|{r['level']}|{r['idiom']}|{r['decoys']}"
        lines.append(f"\t<key>{r['id']}</key>")
        lines.append(f"\t<string>{escape(value)}</string>")
    lines += ["</dict>", "</plist>"]
    return "\n".join(lines) + "\n"


def explanation_text(rows, explain_column, origin_column):
    return "".join(f"{r['idiom']}||{r[explain_column]}||{r[origin_column]}\n" for r in rows)


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--master", default=os.path.join(HERE, "idioms.tsv"))
    parser.add_argument("--out", default=os.path.join(ROOT, "resources", "audio"))
    args = parser.parse_args()

    rows = read_master(args.master)
    tw = traditional_rows(rows)
    for r in tw:
        if len(r["idiom"]) != 4 or set(r["decoys"]) & set(r["idiom"]):
            fail(f"id {r['id']}: the traditional form {r['idiom']} / {r['decoys']} is not usable")

    os.makedirs(args.out, exist_ok=True)
    cn_stages = stage_plist(rows, "pinyin", "simplified Chinese")
    cn_explain = explanation_text(rows, "explain_zh", "origin_zh")
    outputs = {
        "dorlume_cn.plist": cn_stages,
        "dorlume.plist": cn_stages,
        "dorlume_tw.plist": stage_plist(tw, "pinyin", "traditional Chinese"),
        "dorlume_en.plist": stage_plist(rows, "gloss_en", "English"),
        "jieshi_cn.plist": cn_explain,
        "jieshi.plist": cn_explain,
        "jieshi_tw.plist": explanation_text(tw, "explain_zh", "origin_zh"),
        "jieshi_en.plist": explanation_text(rows, "explain_en", "origin_en"),
    }
    for name, text in outputs.items():
        write(os.path.join(args.out, name), text)
    print(f"generate.py: {len(rows)} idioms written to {args.out}")


if __name__ == "__main__":
    main()
