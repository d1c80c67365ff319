#!/usr/bin/env bash
# Downloads a 512 MiB body from the local content server with curl and with the program's download
# path (download_bench), and prints the throughput ratio against curl and the extra peak memory.
# Usage: bench/download/run.sh [build folder] [runs]   (default: ./build, 3 runs)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
RUNS="${2:-3}"
SIZE=$((512 * 1024 * 1024))

for program in content-server download_bench; do
  [ -x "$BUILD/$program" ] || { echo "missing $BUILD/$program: build the targets content-server and download_bench" >&2; exit 1; }
done
command -v curl >/dev/null || { echo "curl is needed" >&2; exit 1; }

WORK="$(mktemp -d)"
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir "$WORK/content"
"$BUILD/content-server" --content "$WORK/content" >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
BASE=""
for _ in $(seq 100); do
  BASE="$(sed -n 's/^listening on //p' "$WORK/server.log")"
  [ -n "$BASE" ] && break
  sleep 0.1
done
[ -n "$BASE" ] || { echo "content-server did not start:" >&2; cat "$WORK/server.log" >&2; exit 1; }
URL="$BASE/test/bytes?size=$SIZE"

for run in $(seq "$RUNS"); do
  seconds="$(curl -sS -o "$WORK/curl.bin" -w '%{time_total}' "$URL")"
  [ "$(stat -c %s "$WORK/curl.bin")" -eq "$SIZE" ] || { echo "curl got a short body" >&2; exit 1; }
  rm -f "$WORK/curl.bin"
  echo "$seconds" >>"$WORK/curl.times"

  "$BUILD/download_bench" "$URL" "$WORK/host.bin" >"$WORK/host.$run.txt"
  value() { sed -n "s/^$1=//p" "$WORK/host.$run.txt"; }
  [ "$(value ok)" = 1 ] && [ "$(value bytes)" -eq "$SIZE" ] && [ "$(value completed_events)" = 1 ] &&
    [ "$(value other_events)" = 0 ] && [ "$(value events_in_order)" = 1 ] &&
    [ "$(value last_downloaded_mb)" = "512.000000" ] ||
    { echo "download_bench run $run went wrong:" >&2; cat "$WORK/host.$run.txt" >&2; exit 1; }
  rm -f "$WORK/host.bin"
  echo "$(value seconds) $(value downloading_events) $(value extra_peak_kib)" >>"$WORK/host.times"
  echo "run $run: curl ${seconds}s, download_audio $(value seconds)s, $(value downloading_events) progress events, extra peak $(value extra_peak_kib) KiB"
done

# Best and median of each; memory is the worst run.
stats() { sort -n | awk '{ v[NR] = $1 } END { printf "%s %s\n", v[1], (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
read -r curl_best curl_median < <(cut -d' ' -f1 "$WORK/curl.times" | stats)
read -r host_best host_median < <(cut -d' ' -f1 "$WORK/host.times" | stats)
events="$(sort -n "$WORK/host.times" | head -1 | cut -d' ' -f2)"
max_extra_kib="$(cut -d' ' -f3 "$WORK/host.times" | sort -n | tail -1)"
awk -v size="$SIZE" -v cb="$curl_best" -v cm="$curl_median" -v hb="$host_best" -v hm="$host_median" \
    -v events="$events" -v maxextra="$max_extra_kib" -v runs="$RUNS" 'BEGIN {
  mib = size / 1048576
  printf "%d runs of %d MiB each; best (median)\n", runs, mib
  printf "curl:           %.3f s (%.3f s)  %.0f MiB/s (%.0f MiB/s)\n", cb, cm, mib / cb, mib / cm
  printf "download_audio: %.3f s (%.3f s)  %.0f MiB/s (%.0f MiB/s)\n", hb, hm, mib / hb, mib / hm
  printf "progress events: %d + 1 Completed in the best run, every run complete and in order\n", events
  printf "throughput ratio vs curl: %.2f (median %.2f; goal >= 0.80)\n", cb / hb, cm / hm
  printf "extra peak memory: %.1f MiB in the worst run (goal < 64 MiB)\n", maxextra / 1024
}'
