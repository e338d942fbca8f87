#!/usr/bin/env bash
# The shipped table of the files the game reads: data/GameFiles.dat is what
# scripts/make-game-files writes from the facts about the game's loading order
# (reference/loads.tsv beside the corpus folder), byte for byte. Skips without them.
# Usage: GameFilesDataTest.sh BUILD_DIR SOURCE_DIR CORPUS_DIR
set -euo pipefail
source_dir="$2" corpus_dir="$3"
reference_dir="$corpus_dir/../reference"
if [ ! -f "$reference_dir/loads.tsv" ]; then
  echo "SKIP: $reference_dir/loads.tsv not found"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$source_dir/scripts/make-game-files" "$reference_dir" "$work/GameFiles.dat" >/dev/null
if ! cmp "$work/GameFiles.dat" "$source_dir/data/GameFiles.dat"; then
  echo "FAIL: data/GameFiles.dat is out of step with loads.tsv (run scripts/make-game-files)"
  diff "$work/GameFiles.dat" "$source_dir/data/GameFiles.dat" | head -20
  exit 1
fi
echo "PASS: data/GameFiles.dat is in step with loads.tsv"
