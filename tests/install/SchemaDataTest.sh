#!/usr/bin/env bash
# The shipped schema of `tesvor-cli check`: data/Schema.dat is what
# scripts/make-schema-file writes from the tables of the game's INI format
# (reference/*.tsv beside the corpus folder), byte for byte. Skips without them.
# Usage: SchemaDataTest.sh BUILD_DIR SOURCE_DIR CORPUS_DIR
set -euo pipefail
source_dir="$2" corpus_dir="$3"
reference_dir="$corpus_dir/../reference"
if [ ! -f "$reference_dir/fields.tsv" ]; then
  echo "SKIP: $reference_dir/fields.tsv not found"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$source_dir/scripts/make-schema-file" "$reference_dir" "$work/Schema.dat" >/dev/null
if ! cmp "$work/Schema.dat" "$source_dir/data/Schema.dat"; then
  echo "FAIL: data/Schema.dat is out of step with the tables (run scripts/make-schema-file)"
  diff "$work/Schema.dat" "$source_dir/data/Schema.dat" | head -20
  exit 1
fi
echo "PASS: data/Schema.dat is in step with the tables"
