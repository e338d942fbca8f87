#!/usr/bin/env bash
# tesvor-cli check over a whole mod against grep -r -c -i -w End over the same tree
# (reading every file and finding every End, the least a structure check must do), warm
# cache, best wall time of 3 runs, with user+system CPU time beside it (on a busy machine
# the wall time includes waiting for a CPU) and the peak resident memory of the check.
# Inputs: the corpus (637 files, 41 MB) and a tree of 25 copies of it, made of hard links
# in the temporary folder (plain copies when links are refused).
# Goals: at most 2x grep's time on the corpus, at most 1.2 s on the 25 copies, and peak
# memory bounded by the files in flight, not by the tree.
#   bench/peers/check.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="${TESVOR_BENCH_BUILD:-build}"
cli="$build_dir/cli/tesvor-cli"
corpus="${TESVOR_CORPUS_DIR:-../shared/corpus}"
if [ ! -x "$cli" ]; then
  echo "check peer: $cli is not built; skipped"
  exit 0
fi
if [ ! -d "$corpus" ]; then
  echo "check peer: corpus folder $corpus not found; skipped"
  exit 0
fi

tree=$(mktemp -d "${TMPDIR:-/tmp}/tesvor-check-bench-XXXXXX")
trap 'rm -rf "$tree"' EXIT
for i in $(seq -w 1 25); do
  cp -al "$corpus" "$tree/copy$i" 2>/dev/null || { rm -rf "$tree/copy$i"; cp -r "$corpus" "$tree/copy$i"; }
done

# best_of_3 COMMAND...: prints "WALL_S CPU_S PEAK_KB" of the fastest of 3 runs.
best_of_3() {
  local best="" line wall
  for _ in 1 2 3; do
    line=$(/usr/bin/time -f "%e %U %S %M" "$@" 2>&1 >/dev/null | tail -1)
    wall=$(echo "$line" | awk '{print $1}')
    if [ -z "$best" ] || awk -v a="$wall" -v b="$(echo "$best" | awk '{print $1}')" 'BEGIN{exit !(a<b)}'; then
      best="$line"
    fi
  done
  echo "$best" | awk '{printf "%.2f %.2f %d\n", $1, $2 + $3, $4}'
}

find "$corpus" "$tree" -type f -print0 | xargs -0 cat >/dev/null # warm the page cache
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for input in "$corpus" "$tree"; do
  files=$(find "$input" -type f -iname '*.ini' | wc -l)
  bytes=$(find "$input" -type f -iname '*.ini' -printf '%s\n' | awk '{n += $1} END {print n}')
  read -r check_wall check_cpu check_kb < <(best_of_3 "$cli" check "$input")
  read -r grep_wall grep_cpu _ < <(best_of_3 grep -r -c -i -w End "$input")
  ratio=$(awk -v a="$check_wall" -v b="$grep_wall" 'BEGIN{printf "%.1f", (b > 0) ? a / b : 0}')
  echo "$files files, $((bytes / 1000000)) MB: check ${check_wall} s (cpu ${check_cpu} s, peak $((check_kb / 1024)) MiB)," \
    "grep ${grep_wall} s (cpu ${grep_cpu} s): ${ratio}x grep"
done
