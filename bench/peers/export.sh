#!/usr/bin/env bash
# Whole-process HTML export: tesvor-cli export against the tools a user would
# otherwise use, and against the physical floor, on the same 10 MiB and 100 MiB inputs
# (the corpus concatenated, as the in-process benchmark builds them). Each command runs
# 3 times; the best wall time counts (on 100 MiB only the peers within twice the
# fastest peer's time on 10 MiB run), and user+system CPU time is shown beside it (on a
# busy machine the wall time includes waiting for a CPU).
#
# The floor is what any exporter must do at least: read the input, and write and flush
# to disk an output of the HTML's size (cat IN >/dev/null; dd of=OUT conv=fsync).
# Goals, one ratio line each per size: tesvor-cli at least 10 times faster than the
# fastest peer, and at most 1.5 times the floor.
#
# Measured on the 2-core development machine (load 1.8, one thread, the default):
# 10 MiB: tesvor-cli 0.059 s, floor 0.037 s, kate-syntax-highlighter 0.686 s (11.6x the
# peer, 1.59x the floor); 100 MiB: 0.430 s (0.43 s CPU), floor 0.177 s, kate 6.72 s
# (15.6x, 2.43x). The floor is mostly waiting for the disk (freeing the old file's
# blocks, then the flush), which tesvor-cli waits for as well: its flush during the
# export leaves little for the end, and the rename over the old file takes 55 to 65 ms.
# The rest is the token loop, about 0.4 s of CPU on one thread. Reaching 1.5x would need
# it on two cores; highlighting on a second thread cost more CPU than it saved wall
# time on this shared machine, so the export keeps to one thread.
#
# Installs the peers' Debian packages when missing (with sudo only when not root);
# nothing else in the project needs them. Run by scripts/bench after the benchmarks
# (build/ is built).
#   bench/peers/export.sh [--small-only]
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="${TESVOR_BENCH_BUILD:-build}"
cli="$build_dir/cli/tesvor-cli"
if [ ! -x "$cli" ]; then
  echo "export peers: $cli is not built; skipped"
  exit 0
fi

packages=(libkf5syntaxhighlighting-tools source-highlight highlight python3-pygments)
missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >/dev/null 2>&1; then
    echo "export peers: cannot install ${missing[*]}; the missing peers are skipped"
  fi
fi

corpus="${TESVOR_CORPUS_DIR:-../shared/corpus}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# An input of at least $1 MiB made of whole corpus files, in sorted path order.
make_input() {
  local mib=$1 out="$work/input-$1MiB.ini" size=0
  mapfile -d '' files < <(find "$corpus" -type f -print0 | LC_ALL=C sort -z)
  : > "$out"
  while [ "$size" -lt $((mib * 1024 * 1024)) ]; do
    for f in "${files[@]}"; do
      cat "$f" >> "$out"
      size=$(stat -c %s "$out")
      [ "$size" -ge $((mib * 1024 * 1024)) ] && break
    done
  done
  echo "$out"
}

# Best of 3: prints "WALL_SECONDS CPU_SECONDS" or "failed".
time_best() {
  local best="" best_cpu="" i
  for i in 1 2 3; do
    local t
    if ! t=$( { /usr/bin/env TIMEFORMAT='%R %U %S' bash -c 'time "$@" >/dev/null 2>&1' _ "$@"; } 2>&1 | tail -n 1 ); then
      echo failed; return
    fi
    local wall cpu
    wall=$(echo "$t" | awk '{print $1}')
    cpu=$(echo "$t" | awk '{printf "%.3f", $2 + $3}')
    if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN{exit !(a < b)}'; then
      best=$wall; best_cpu=$cpu
    fi
  done
  echo "$best $best_cpu"
}

run_peer() { # NAME MIB INPUT COMMAND...
  local name=$1 mib=$2 input=$3; shift 3
  local bytes result
  bytes=$(stat -c %s "$input")
  result=$(time_best "$@")
  if [ "$result" = failed ]; then
    printf '%-28s %4s MiB  failed\n' "$name" "$mib"
    return
  fi
  read -r wall cpu <<<"$result"
  printf '%-28s %4s MiB  wall %8.3f s  cpu %8.3f s  %8.1f MB/s\n' "$name" "$mib" "$wall" "$cpu" \
    "$(awk -v b="$bytes" -v w="$wall" 'BEGIN{print b / 1e6 / w}')"
  echo "${name// /_} $mib $wall" >> "$work/results"
}

sizes=(10 100)
[ "${1:-}" = "--small-only" ] && sizes=(10)
for mib in "${sizes[@]}"; do
  input=$(make_input "$mib")
  run_peer "tesvor-cli export" "$mib" "$input" "$cli" export "$input" "$work/out.html"
  if [ -f "$work/out.html" ]; then
    html_bytes=$(stat -c %s "$work/out.html")
    run_peer "floor (read, write+fsync)" "$mib" "$input" bash -c \
      'cat "$1" >/dev/null && dd if=/dev/zero of="$2" bs=1M iflag=count_bytes count="$3" conv=fsync status=none' \
      _ "$input" "$work/floor.out" "$html_bytes"
    rm -f "$work/floor.out"
  fi
  # On the big input only the peers that can be the fastest run: those within twice
  # the time of the fastest peer on the small input.
  small_fastest=$(awk '$2 == 10 && $1 != "tesvor-cli_export" && $1 !~ /^floor/ {print $3}' "$work/results" 2>/dev/null | sort -g | head -n 1)
  contender() {
    [ "$mib" -le 10 ] && return 0
    awk -v n="$1" -v f="$small_fastest" '$1 == n && $2 == 10 && $3 <= 2 * f {found = 1} END {exit !found}' "$work/results"
  }
  if command -v kate-syntax-highlighter >/dev/null && contender kate-syntax-highlighter; then
    run_peer "kate-syntax-highlighter" "$mib" "$input" kate-syntax-highlighter -s 'INI Files' -f html -o "$work/kate.html" "$input"
  fi
  if command -v source-highlight >/dev/null && contender source-highlight; then
    run_peer "source-highlight" "$mib" "$input" source-highlight -s ini -f html -i "$input" -o "$work/sh.html"
  fi
  if command -v highlight >/dev/null && contender highlight; then
    run_peer "highlight" "$mib" "$input" highlight -S ini -O html -i "$input" -o "$work/hl.html"
  fi
  if command -v pygmentize >/dev/null && contender pygmentize; then
    run_peer "pygmentize" "$mib" "$input" pygmentize -l ini -f html -o "$work/pyg.html" "$input"
  fi
  own=$(awk -v m="$mib" '$2 == m && $1 == "tesvor-cli_export" {print $3}' "$work/results")
  fastest=$(awk -v m="$mib" '$2 == m && $1 != "tesvor-cli_export" && $1 !~ /^floor/ {print $3}' "$work/results" | sort -g | head -n 1)
  floor=$(awk -v m="$mib" '$2 == m && $1 ~ /^floor/ {print $3}' "$work/results")
  if [ -n "$own" ] && [ -n "$fastest" ]; then
    echo "speed-up over the fastest peer on $mib MiB: $(awk -v a="$fastest" -v b="$own" 'BEGIN{printf "%.1f", a / b}')x (goal at least 10x)"
  else
    echo "speed-up over the fastest peer on $mib MiB: no peer ran"
  fi
  if [ -n "$own" ] && [ -n "$floor" ]; then
    echo "tesvor-cli export over the floor on $mib MiB: $(awk -v a="$own" -v b="$floor" 'BEGIN{printf "%.2f", a / b}')x (goal at most 1.5x)"
  fi
  rm -f "$work"/*.html
done
