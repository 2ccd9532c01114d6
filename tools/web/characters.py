"""Prints every character the game can show: those of its languages' names
and texts (data/languages.json, data/texts/), of the texts of its scene files,
and of the few its sources write themselves (a cut text's ellipsis: their
string literals, written out or as \\u escapes, comments left aside), with the
printable ASCII range.
    characters.py REPO
"""
import glob
import json
import os
import re
import sys

repo = sys.argv[1]
seen = {chr(c) for c in range(0x20, 0x7F)}


def walk(value):
    if isinstance(value, str):
        seen.update(value)
    elif isinstance(value, list):
        for v in value:
            walk(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            walk(k)
            walk(v)


data = os.path.join(repo, "data")
files = [os.path.join(data, "languages.json")]
files += glob.glob(os.path.join(data, "texts", "*.json"))
files += glob.glob(os.path.join(data, "scenes", "**", "*.json"), recursive=True)
for path in files:
    with open(path, encoding="utf-8") as f:
        walk(json.load(f))

comment = re.compile(r'//[^\n]*|/\*.*?\*/|("(?:[^"\\\n]|\\.)*")', re.S)
escape = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")
for path in glob.glob(os.path.join(repo, "src", "**", "*.[ch]*"), recursive=True):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for m in comment.finditer(text):
        literal = m.group(1)
        if literal:
            seen.update(literal)
            seen.update(chr(int(e.group(1) or e.group(2), 16)) for e in escape.finditer(literal))
print("".join(sorted(c for c in seen if ord(c) >= 0x20 and c != "\x7f")))
