"""Writes the page's list of the game's files (res/ and data/) as JSON:
every file with its size, which of them the first screen needs ("start"), and
a digest of them all ("build"), which names the kept copy of this build.
    file_list.py SITE FIRST_STATE_JSON
"""
import hashlib
import json
import os
import sys

site, state_path = sys.argv[1], sys.argv[2]
files = {}
digest = hashlib.sha256()
for top in ("res", "data"):
    for folder, _, names in os.walk(os.path.join(site, top)):
        for name in names:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, site)
            files[rel] = os.path.getsize(path)
for rel in sorted(files):
    digest.update(rel.encode() + b"\0")
    with open(os.path.join(site, rel), "rb") as f:
        digest.update(hashlib.sha256(f.read()).digest())
for page_file in sorted(os.listdir(site)):
    path = os.path.join(site, page_file)
    if os.path.isfile(path) and page_file != "files.json":
        with open(path, "rb") as f:
            digest.update(page_file.encode() + b"\0" + hashlib.sha256(f.read()).digest())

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

json.dump({"build": digest.hexdigest()[:16], "files": files, "start": sorted(start)},
          sys.stdout, separators=(",", ":"))
