"""Writes the page's list of one build's files and its first screen's pack:
    file_list.py BUILD_DIR FIRST_STATE_JSON [OTHER_PAGE_FILE...]
BUILD_DIR holds the build's code and its res/ and data/. Writes there
files.json (every game file with its size, and "start", the files the first
screen needs, in the order start.pack holds them) and start.pack (those files
one after the other, so the first screen costs one request, not sixty).
Prints the build's tag: a digest of every file of the build and of the other
page files named, which names its folder and its kept copy.
"""
import hashlib
import json
import os
import sys

build_dir, state_path, others = sys.argv[1], sys.argv[2], sys.argv[3:]
files = {}
for top in ("res", "data"):
    for folder, _, names in os.walk(os.path.join(build_dir, top)):
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, build_dir)] = os.path.getsize(path)

# What the game reads as it starts: every file but the pictures and sounds
# (scenes, picture lists, traits, fonts) save the licence texts, the button
# sound, and the pictures of its first frame. Pictures and sounds are read
# only through the calls that fetch them when missing.
start = [rel for rel in files
         if (not rel.endswith((".png", ".ogg", ".wav")) and not rel.startswith("res/licenses/"))
         or rel == "res/click.wav"]
with open(state_path) as f:
    state = json.load(f)
for o in state["objects"]:
    if o.get("activeInHierarchy") and o.get("sprite"):
        rel = "res/" + o["sprite"] + ".png"
        if rel in files and rel not in start:
            start.append(rel)
start.sort()

with open(os.path.join(build_dir, "start.pack"), "wb") as pack:
    for rel in start:
        with open(os.path.join(build_dir, rel), "rb") as f:
            pack.write(f.read())
with open(os.path.join(build_dir, "files.json"), "w") as f:
    json.dump({"files": files, "start": start}, f, separators=(",", ":"))

digest = hashlib.sha256()
named = sorted(os.path.relpath(os.path.join(folder, name), build_dir)
               for folder, _, names in os.walk(build_dir) for name in names)
for rel in named:
    with open(os.path.join(build_dir, rel), "rb") as f:
        digest.update(rel.encode() + b"\0" + hashlib.sha256(f.read()).digest())
for path in others:
    with open(path, "rb") as f:
        digest.update(os.path.basename(path).encode() + b"\0" + hashlib.sha256(f.read()).digest())
print(digest.hexdigest()[:16])
