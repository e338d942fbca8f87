#!/usr/bin/env bash
# grep -c -F on the same ~100 MiB concatenation of the corpus that bench_search uses
# (built in the temporary folder by the benchmarks run before this script): the whole
# process, reading the file included, in MB/s, for the same word.
set -euo pipefail

word="Behavior"
input="${TMPDIR:-/tmp}/tesvor-bench-100MiB.ini"
if [ ! -f "$input" ]; then
  echo "search peer: $input not found (run bench_search first); skipped"
  exit 0
fi
bytes=$(stat -c %s "$input")
cat "$input" >/dev/null # the file comes from the page cache for both
for flags in "-F" "-F -i" "-F -w" "-F -i -w"; do
  best=""
  for _ in 1 2 3; do
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    count=$(grep -c $flags "$word" "$input" || true)
    end=$(date +%s%N)
    ns=$((end - start))
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
  done
  echo "grep -c $flags $word: $count lines, $((bytes * 1000 / best)) MB/s (best of 3, $((best / 1000000)) ms)"
done
