#!/usr/bin/env bash
# The shipped keyword file and its reviewed list.
#   in-step: data/Highlight.dat is what scripts/make-keyword-file writes from
#            data/block-keywords.txt, byte for byte.
#   review:  every word at column 0 of the corpus is listed or left out by the list,
#            and every word of the list stands at column 0 somewhere (skips without
#            the corpus).
#   blocks:  the list and the schema of `tesvor-cli check` (data/Schema.dat) name the
#            same blocks: every listed word is a top-level block of the schema that
#            ends with End, and every such block that stands at column 0 of the corpus
#            is listed (the schema also knows blocks the corpus never uses; that half
#            skips without the corpus).
# Usage: KeywordFileDataTest.sh MODE BUILD_DIR SOURCE_DIR CORPUS_DIR
set -euo pipefail
mode="$1" source_dir="$3" corpus_dir="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

case "$mode" in
  in-step)
    "$source_dir/scripts/make-keyword-file" "$source_dir/data/block-keywords.txt" "$work/Highlight.dat"
    if ! cmp "$work/Highlight.dat" "$source_dir/data/Highlight.dat"; then
      echo "FAIL: data/Highlight.dat is out of step with data/block-keywords.txt (run scripts/make-keyword-file)"
      exit 1
    fi
    # The keyword file's format: CR LF after every line, nothing else.
    if LC_ALL=C grep -q $'[^\r]$' "$source_dir/data/Highlight.dat"; then
      echo "FAIL: a line of data/Highlight.dat does not end in CR LF"
      exit 1
    fi
    ;;
  review)
    if [ ! -d "$corpus_dir" ]; then
      echo "corpus folder not found: $corpus_dir"
      exit 77
    fi
    "$source_dir/scripts/make-keyword-file" --review "$corpus_dir" "$source_dir/data/block-keywords.txt"
    ;;
  blocks)
    # Keywords compared in upper case: both files match them in any letter case.
    awk '$1 == "block" && ($3 == "named" || $3 == "unnamed") { print toupper($2) }' \
      "$source_dir/data/Schema.dat" | sort -u >"$work/schema"
    grep -v -e '^[#!]' -e '^[[:space:]]*$' "$source_dir/data/block-keywords.txt" | tr -d '\r' |
      awk '{ print toupper($1) }' | grep -vx END | sort -u >"$work/list"
    comm -13 "$work/schema" "$work/list" >"$work/unknown"
    if [ -s "$work/unknown" ]; then
      echo "FAIL: data/block-keywords.txt lists words that are no block with End in data/Schema.dat:"
      cat "$work/unknown"
      exit 1
    fi
    if [ ! -d "$corpus_dir" ]; then
      echo "corpus folder not found: $corpus_dir"
      exit 77
    fi
    # The first word of every line that starts at column 0, up to a blank, '=' or ';'.
    find "$corpus_dir" -type f -iname '*.ini' -exec cat {} + | tr -d '\r' |
      awk '{ word = $0; sub(/[ \t=;].*/, "", word); if (word != "") print toupper(word) }' |
      sort -u >"$work/corpus"
    comm -12 "$work/schema" "$work/corpus" >"$work/met"
    if ! diff "$work/met" "$work/list" >"$work/diff"; then
      echo "FAIL: data/block-keywords.txt and the blocks of data/Schema.dat met in the corpus differ" \
        "(< schema only, > list only):"
      cat "$work/diff"
      exit 1
    fi
    ;;
  *)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
echo "ok"
