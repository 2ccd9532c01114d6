"""Prints every character the game can show: those of the texts in its scene
files (escaped or not) and of the string literals of its sources (written
out or as \\u escapes), with the printable ASCII range.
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


for path in glob.glob(os.path.join(repo, "data", "**", "*.json"), recursive=True):
    with open(path, encoding="utf-8") as f:
        walk(json.load(f))
escape = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")
for path in glob.glob(os.path.join(repo, "src", "**", "*.[ch]*"), recursive=True):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    seen.update(text)
    seen.update(chr(int(m.group(1) or m.group(2), 16)) for m in escape.finditer(text))
print("".join(sorted(c for c in seen if ord(c) >= 0x20 and c != "\x7f")))
