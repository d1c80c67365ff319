#!/usr/bin/env bash
# Renders the project's own artwork from the hand-written SVGs beside this script into
# ui/public/images/: the maker's logo, the landing page's picture and the biography's portrait.
# The only text drawn (the logo's letters) is set in DejaVu Sans from Debian's fonts-dejavu-core.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
OUT="$ROOT/ui/public/images"

# shellcheck source-path=SCRIPTDIR source=ensure-tools.sh
source "$HERE/ensure-tools.sh"
ensure_tools rsvg-convert=librsvg2-bin convert=imagemagick \
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf=fonts-dejavu-core

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# render SVG WIDTH HEIGHT TARGET [ImageMagick output options...]
render() {
  local svg="$1" width="$2" height="$3" target="$4"
  shift 4
  rsvg-convert --width="$width" --height="$height" --background-color=white "$HERE/$svg" -o "$WORK/render.png"
  convert "$WORK/render.png" -alpha off -strip "$@" "$OUT/$target"
  echo "${OUT#"$ROOT"/}/$target"
}

mkdir -p "$OUT"
render logo.svg 256 256 logo-ptobrenn3.jpeg -sampling-factor 4:4:4 -quality 90
render landing.svg 1080 564 1080X564.png -define png:compression-level=9
render portrait.svg 600 600 photo-prophete.jpg -quality 88
