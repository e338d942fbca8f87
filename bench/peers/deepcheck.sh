#!/usr/bin/env bash
# The check of fields, values and references over the game's own files.
#
# 1. tesvor-cli check --base zerohour rotr (the mod checked over the game, as a modder
#    runs it) against grep -r -c -i -w End over the whole corpus (reading every file and
#    finding every End, the least a check must do). Goal: at most 4x grep.
# 2. Throughput and memory: trees of 1, 5 and 25 copies of the corpus, each copy's INI
#    folders linked in below a folder that is not Data/INI, so that no copy replaces
#    another: every file of every copy is parsed and its references resolved (every
#    definition then also has 1 to 24 duplicates, reported as the game would meet them).
#    Goals: 25 copies in under 2 s on two cores; peak memory linear in the number of
#    definitions, that is the memory each added copy costs about the same from 1 to 5
#    copies as from 5 to 25.
#
# Warm cache, best wall time of 3 runs, with user+system CPU time beside it (on a busy
# machine the wall time includes waiting for a CPU) and the peak resident memory.
#   bench/peers/deepcheck.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="${TESVOR_BENCH_BUILD:-build}"
cli="$build_dir/cli/tesvor-cli"
corpus="${TESVOR_CORPUS_DIR:-../shared/corpus}"
if [ ! -x "$cli" ]; then
  echo "deepcheck peer: $cli is not built; skipped"
  exit 0
fi
if [ ! -d "$corpus/zerohour/Data/INI" ] || [ ! -d "$corpus/rotr/Data/INI" ]; then
  echo "deepcheck peer: corpus folders $corpus/zerohour and $corpus/rotr not found; skipped"
  exit 0
fi
probe=$("$cli" check --base "$corpus/zerohour" "$corpus/rotr/Data/INI/Armor.ini" 2>&1 >/dev/null || true)
if echo "$probe" | grep -q "unknown option --base"; then
  echo "deepcheck peer: $cli check does not take --base; skipped"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tesvor-deepcheck-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# link_copy FOLDER: one copy of both INI trees in FOLDER (hard links, plain copies when
# links are refused).
link_copy() {
  mkdir -p "$1"
  for game in zerohour rotr; do
    cp -al "$corpus/$game/Data/INI" "$1/$game-ini" 2>/dev/null ||
      { rm -rf "$1/$game-ini"; cp -r "$corpus/$game/Data/INI" "$1/$game-ini"; }
  done
}
for count in 1 5 25; do
  for i in $(seq -w 1 "$count"); do
    link_copy "$work/copies$count/copy$i"
  done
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
  echo "$best" | awk '{printf "%.3f %.2f %d\n", $1, $2 + $3, $4}'
}

find "$corpus" "$work" -type f -print0 | xargs -0 cat >/dev/null # warm the page cache
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

# The summary line check prints on standard error, for the record.
summary=$("$cli" check --base "$corpus/zerohour" "$corpus/rotr" 2>&1 >/dev/null | tail -1 || true)
read -r check_wall check_cpu check_kb < <(best_of_3 "$cli" check --base "$corpus/zerohour" "$corpus/rotr")
read -r grep_wall grep_cpu _ < <(best_of_3 grep -r -c -i -w End "$corpus")
ratio=$(awk -v a="$check_wall" -v b="$grep_wall" 'BEGIN{printf "%.2f", (b > 0) ? a / b : 0}')
echo "base check: check --base zerohour rotr ${check_wall} s (cpu ${check_cpu} s, peak $((check_kb / 1024)) MiB)," \
  "grep -r -c -i -w End corpus ${grep_wall} s (cpu ${grep_cpu} s): ${ratio}x grep [$summary]"

for count in 1 5 25; do
  tree="$work/copies$count"
  files=$(find "$tree" -type f -iname '*.ini' | wc -l)
  bytes=$(find "$tree" -type f -iname '*.ini' -printf '%s\n' | awk '{n += $1} END {print n}')
  definitions=$("$cli" defs "$tree" 2>/dev/null | wc -l || true)
  read -r wall cpu kb < <(best_of_3 "$cli" check "$tree")
  echo "copies $count: $files files, $((bytes / 1000000)) MB, $definitions definitions:" \
    "check ${wall} s (cpu ${cpu} s, peak ${kb} KiB)"
done
