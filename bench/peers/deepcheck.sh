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

# best_of_3 COMMAND...: prints "WALL_S CPU_S PEAK_KB" of the fastest of 3 runs; the CPU
# time (user + system of all threads) to the microsecond, as getrusage gives it.
best_of_3() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys, time
best = None
for _ in range(3):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if best is None or wall < best[0]:
        best = (wall, cpu, after.ru_maxrss)
print("%.3f %.3f %d" % best)
PY
}

find "$corpus" "$work" -type f -print0 | xargs -0 cat >/dev/null # warm the page cache
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

# The summary line check prints on standard error, for the record.
summary=$("$cli" check --base "$corpus/zerohour" "$corpus/rotr" 2>&1 >/dev/null | tail -1 || true)
read -r check_wall check_cpu check_kb < <(best_of_3 "$cli" check --base "$corpus/zerohour" "$corpus/rotr")
read -r grep_wall grep_cpu _ < <(best_of_3 grep -r -c -i -w End "$corpus")
ratio=$(awk -v a="$check_wall" -v b="$grep_wall" 'BEGIN{printf "%.2f", (b > 0) ? a / b : 0}')
cpu_ratio=$(awk -v a="$check_cpu" -v b="$grep_cpu" 'BEGIN{printf "%.2f", (b > 0) ? a / b : 0}')
echo "base check: check --base zerohour rotr ${check_wall} s (cpu ${check_cpu} s, peak $((check_kb / 1024)) MiB)," \
  "grep -r -c -i -w End corpus ${grep_wall} s (cpu ${grep_cpu} s): ${ratio}x grep, cpu ${cpu_ratio}x [$summary]"

for count in 1 5 25; do
  tree="$work/copies$count"
  files=$(find "$tree" -type f -iname '*.ini' | wc -l)
  bytes=$(find "$tree" -type f -iname '*.ini' -printf '%s\n' | awk '{n += $1} END {print n}')
  definitions=$("$cli" defs "$tree" 2>/dev/null | wc -l || true)
  read -r wall cpu kb < <(best_of_3 "$cli" check "$tree")
  echo "copies $count: $files files, $((bytes / 1000000)) MB, $definitions definitions:" \
    "check ${wall} s (cpu ${cpu} s, peak ${kb} KiB)"
done
