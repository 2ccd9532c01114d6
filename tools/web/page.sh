#!/bin/bash
# Lays out the page's folder from the browser build and a desktop build's
# pictures, sounds and scenes:
#   tools/web/page.sh BUILD_WEB DESKTOP_BUILD
# writes BUILD_WEB/site/: the page and its script, the game's .js and .wasm,
# res/ and data/ as the game reads them, the font cut down to the characters
# the game shows, the music as Ogg Vorbis, and files.json, the list of every
# file with its size and which of them the first screen needs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
web=$(cd "$1" && pwd)
desktop=$(cd "$2" && pwd)
site=$web/site
fonts=/usr/share/fonts/truetype/nanum

rm -rf "$site.new"
mkdir -p "$site.new/res/fonts" "$site.new/data"
# The pictures as the desktop build drew them (links: they are not copied).
cp -al "$desktop/res/." "$site.new/res/"
rm -f "$site.new/res/music.wav"
cp -r "$repo/data/scenes" "$site.new/data/"

# The music compressed; the game takes res/music.ogg where there is no .wav.
music_ogg=$web/music.ogg
if [ ! -f "$music_ogg" ] || [ "$desktop/res/music.wav" -nt "$music_ogg" ]; then
  oggenc -Q -q 3 -o "$music_ogg" "$desktop/res/music.wav"
fi
cp "$music_ogg" "$site.new/res/music.ogg"

# Every character the game can show: those of its scenes and of its own texts.
chars=$web/characters.txt
python3 "$here/characters.py" "$repo" >"$chars"
for style in "" Bold; do
  out=$site.new/res/fonts/game${style:+-bold}.ttf
  pyftsubset "$fonts/NanumGothic$style.ttf" --text-file="$chars" \
    --unicodes=U+0020-007E,U+00A0-00FF --layout-features='*' --output-file="$out" 2>&1 |
    { grep -v 'NOT subset' || true; } >&2
done

# The start screen's pictures: what the desktop game shows on its first frame.
first=$web/first-screen.json
printf 'frames 2\nstate %s\n' "$web/first-state.json" >"$web/first-state.txt"
"$desktop/dressup" --headless --prefs "$web/first-state.sqlite3" --root "$desktop" \
  --script "$web/first-state.txt" >/dev/null 2>&1
rm -f "$web/first-state.sqlite3"

cp "$web/dressup.js" "$web/dressup.wasm" "$site.new/"
cp "$repo"/tools/web/page/* "$site.new/"
cp "$desktop/res/icon.png" "$site.new/icon.png"

python3 "$here/file_list.py" "$site.new" "$web/first-state.json" >"$site.new/files.json"
rm -rf "$site.old"
[ -d "$site" ] && mv "$site" "$site.old"
mv "$site.new" "$site"
rm -rf "$site.old"
echo "web: page laid out in $site" >&2
