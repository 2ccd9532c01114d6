#!/bin/bash
# Lays out the page's folder from the browser build and a desktop build's
# pictures, sounds and scenes:
#   tools/web/page.sh BUILD_WEB DESKTOP_BUILD
# writes BUILD_WEB/site/: the page, its service worker, manifest and icon, and
# in b/TAG/ everything of this build (TAG a digest of it all): the page's
# script, the game's .js and .wasm, res/ and data/ as the game reads them, the
# font cut down to the characters the game shows, the music as Ogg Vorbis,
# files.json (every file with its size) and start.pack (the first screen's
# files in one). A new build is a new folder: a page of one build never
# fetches a file of another.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
web=$(cd "$1" && pwd)
desktop=$(cd "$2" && pwd)
site=$web/site
fonts=/usr/share/fonts/truetype/nanum

game=$site.new/game
rm -rf "$site.new"
mkdir -p "$game/res/fonts" "$game/data"
# The pictures as the desktop build drew them (links: they are not copied).
cp -al "$desktop/res/." "$game/res/"
rm -f "$game/res/music.wav"
cp -r "$repo/data/scenes" "$repo/data/texts" "$repo/data/languages.json" "$game/data/"

# The music compressed; the game takes res/music.ogg where there is no .wav.
music_ogg=$web/music.ogg
if [ ! -f "$music_ogg" ] || [ "$desktop/res/music.wav" -nt "$music_ogg" ]; then
  oggenc -Q -q 3 -o "$music_ogg" "$desktop/res/music.wav"
fi
cp "$music_ogg" "$game/res/music.ogg"

# Every character the game can show: those of its languages, texts and scenes.
chars=$web/characters.txt
python3 "$here/characters.py" "$repo" >"$chars"
for style in "" Bold; do
  out=$game/res/fonts/game${style:+-bold}.ttf
  pyftsubset "$fonts/NanumGothic$style.ttf" --text-file="$chars" \
    --unicodes=U+0020-007E --layout-features='*' --output-file="$out" 2>&1 |
    { grep -v 'NOT subset' || true; } >&2
done

# The start screen's pictures: what the desktop game shows on its first frame.
first=$web/first-screen.json
printf 'frames 2\nstate %s\n' "$web/first-state.json" >"$web/first-state.txt"
"$desktop/dressup" --headless --prefs "$web/first-state.sqlite3" --root "$desktop" \
  --script "$web/first-state.txt" >"$web/first-state.log" 2>&1 ||
  { echo "web: the desktop game could not tell its start screen (see $web/first-state.log)" >&2; exit 1; }
rm -f "$web/first-state.sqlite3"

cp "$web/dressup.js" "$web/dressup.wasm" "$here/page/page.js" "$game/"
cp "$here/page/manifest.webmanifest" "$site.new/"
cp "$desktop/res/icon.png" "$site.new/icon.png"
tag=$(python3 "$here/file_list.py" "$game" "$web/first-state.json" "$here/page/index.html" \
  "$here/page/sw.js" "$site.new/manifest.webmanifest" "$site.new/icon.png")
mkdir "$site.new/b"
mv "$game" "$site.new/b/$tag"
for page_file in index.html sw.js; do
  sed "s/@BUILD@/$tag/g" "$here/page/$page_file" >"$site.new/$page_file"
done
rm -rf "$site.old"
[ -d "$site" ] && mv "$site" "$site.old"
mv "$site.new" "$site"
rm -rf "$site.old"
echo "web: page laid out in $site" >&2
