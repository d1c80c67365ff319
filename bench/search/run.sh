#!/usr/bin/env bash
# The verse index on the large French corpus (contentgen --large fr-fr): the indexed search checked
# against the plain statement over a few hundred terms, then first and all hits timed through the
# SQL facility against the sqlite3 tool on the same file (search_bench). Rows go to $BENCH_ROWS.
# Usage: bench/search/run.sh [build folder]   (default: $TOBRENN_BUILD, else ./build)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$(cd "${1:-${TOBRENN_BUILD:-$ROOT/build}}" && pwd)"

command -v sqlite3 >/dev/null || { echo "the sqlite3 tool is needed" >&2; exit 1; }
cmake --build "$BUILD" -j2 --target search_bench contentgen >/dev/null

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$BUILD/tools/contentgen/contentgen" --out "$WORK" --large fr-fr >/dev/null
"$BUILD/search_bench" "$WORK/fr/zefira_fr.db"
