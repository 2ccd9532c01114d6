#!/bin/bash
# Installs what the web build needs and is missing: emscripten, the three
# browser engines of the browser tests (chromium, Firefox ESR, and WebKitGTK's
# driver with its MiniBrowser, run under Xvfb), the tools that make the
# library sources and the page's files, and a deb-src entry for the archive apt already uses, so that
# `apt-get source` finds the libraries' source packages.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
fail() { echo "web: $*" >&2; exit 1; }
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "sudo is missing: run tools/web/install.sh as root"
  sudo="sudo"
fi
# Another install may be running on the machine: wait for it, not fail.
apt=(apt-get -o DPkg::Lock::Timeout=900)

# Each package by a command it brings: node and npm may come from elsewhere.
# WebKitGTK's driver brings the MiniBrowser it drives.
declare -A commands=([emcc]=emscripten [node]=nodejs [npm]=npm [chromium]=chromium
  [firefox-esr]=firefox-esr [WebKitWebDriver]=webkit2gtk-driver [Xvfb]=xvfb
  [dpkg-source]=dpkg-dev [tclsh]=tcl [pyftsubset]=fonttools [oggenc]=vorbis-tools)
missing=()
for c in "${!commands[@]}"; do
  command -v "$c" >/dev/null || missing+=("${commands[$c]}")
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}" >&2
  $sudo "${apt[@]}" update -qq || fail "apt-get update failed (see above): is the network or a mirror down?"
  updated=1
  DEBIAN_FRONTEND=noninteractive $sudo "${apt[@]}" install -y -qq "${missing[@]}" >&2 ||
    fail "apt-get could not install the packages (see above): ${missing[*]}"
fi

# A deb-src entry beside the first deb entry apt has, same archive and suites.
if ! (cd / && apt-get source --print-uris -qq zlib 2>/dev/null | grep -q '\.dsc '); then
  entry=/etc/apt/sources.list.d/dressup-web-src.sources
  main_sources=/etc/apt/sources.list.d/debian.sources
  if [ -f "$main_sources" ]; then
    uri=$(awk '/^URIs:/ {print $2; exit}' "$main_sources")
    suites=$(awk '/^Suites:/ {sub(/^Suites: */, ""); print; exit}' "$main_sources")
  else
    read -r uri suites < <(awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3; exit}' /etc/apt/sources.list)
  fi
  [ -n "${uri:-}" ] ||
    fail "no Debian archive found in apt's sources: add a deb-src entry for one by hand"
  echo "web: adding a deb-src entry for $uri ($suites)" >&2
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "$uri" "$suites" /usr/share/keyrings/debian-archive-keyring.gpg | $sudo tee "$entry" >/dev/null
  $sudo "${apt[@]}" update -qq || fail "apt-get update failed with the deb-src entry $entry (see above)"
elif [ $updated -eq 0 ] && [ ! -d /var/lib/apt/lists ]; then
  $sudo "${apt[@]}" update -qq
fi

# The browser tests' driver, from npm, into the tests' own folder, as its
# lock file pins it (again when the pinned version changed).
tests=$here/../../tests/web
if [ -f "$tests/package.json" ]; then
  pinned=$(node -p "require('$tests/package.json').dependencies['puppeteer-core']")
  have=$(node -p "require('$tests/node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)
  if [ "$have" != "$pinned" ]; then
    echo "web: installing the browser tests' node packages" >&2
    (cd "$tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >&2) ||
      fail "npm ci failed in tests/web (its error is above, its log in ~/.npm/_logs/): the npm registry must be reachable"
  fi
fi
