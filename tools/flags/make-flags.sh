#!/usr/bin/env bash
# Renders the language flags shown by the page, ui/public/images/drapeau/<country part>.jpg,
# from the MIT-licensed SVGs of the npm package flag-icons (pinned version, checked tarball).
# The package is unpacked in a temporary folder; nothing is added to the project's dependencies.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
OUT="$ROOT/ui/public/images/drapeau"
PACKAGE=flag-icons
VERSION=7.6.0
INTEGRITY="sha512-hir/PsXwr0EESyizKrXJzmkzpLIMf+1vlNKLqAfvdh+bsU94a7LYWTiubkHKqptGoCPzOUGcm6c4PfC9/BaGSQ=="
WIDTH=120
HEIGHT=90
QUALITY=85

# Country parts of the locale codes the page can show. The part is normally an ISO 3166 code;
# "en" is not a country, so English gets the United Kingdom's flag, the usual sign for it.
PARTS=(ao ar bd be bf bi bj bo br bw ca cd cf cg ci cl cm cn co cr cu cv de ec en es et fj fr ga
  gh gn gq gw hn ht hu id ie il in ir it jp ke kh kr lr ls mg ml mw mx my mz ng nl no pg ph pl pt
  py ro ru rw sa sn td tg th tn tr tz ug us ve vn za zm zw)
declare -A SOURCE_OF=([en]=gb)

# shellcheck source-path=SCRIPTDIR source=../artwork/ensure-tools.sh
source "$ROOT/tools/artwork/ensure-tools.sh"
ensure_tools rsvg-convert=librsvg2-bin convert=imagemagick openssl=openssl npm=npm

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

(cd "$WORK" && npm pack --silent "$PACKAGE@$VERSION" >/dev/null)
TARBALL="$WORK/$PACKAGE-$VERSION.tgz"
actual="sha512-$(openssl dgst -sha512 -binary "$TARBALL" | base64 -w0)"
if [ "$actual" != "$INTEGRITY" ]; then
  echo "$PACKAGE@$VERSION: tarball integrity $actual, expected $INTEGRITY" >&2
  exit 1
fi
tar -xzf "$TARBALL" -C "$WORK"
SVGS="$WORK/package/flags/4x3"

mkdir -p "$OUT"
missing=()
for part in "${PARTS[@]}"; do
  svg="$SVGS/${SOURCE_OF[$part]:-$part}.svg"
  if [ ! -f "$svg" ]; then
    missing+=("$part")
    continue
  fi
  rsvg-convert --width="$WIDTH" --height="$HEIGHT" --background-color=white "$svg" -o "$WORK/flag.png"
  convert "$WORK/flag.png" -strip -sampling-factor 4:4:4 -quality "$QUALITY" "$OUT/$part.jpg"
done

# The MIT licence asks for its notice to travel with the copies, so it ships beside the flags.
cp "$WORK/package/LICENSE" "$OUT/LICENSE-flag-icons.txt"

if [ ${#missing[@]} -ne 0 ]; then
  echo "No flag in $PACKAGE@$VERSION for: ${missing[*]}" >&2
  exit 1
fi
echo "${#PARTS[@]} flags written to ${OUT#"$ROOT"/}"
