#!/usr/bin/env bash
# Rewrites the expected exports in tests/export/data/ from tesvor-cli export, as listed
# in tests/export/data/references.txt. Review the diff before committing it.
#   tests/export/regen.sh [BUILD_DIR]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${1:-build}"
cli="$build_dir/cli/tesvor-cli"
corpus="${TESVOR_CORPUS_DIR:-../shared/corpus}"
data=tests/export/data
cmake --build "$build_dir" --target tesvor-cli >/dev/null
grep -v '^#' "$data/references.txt" | while read -r name input from to; do
  [ -n "$name" ] || continue
  case "$input" in
    corpus:*) path="$corpus/${input#corpus:}" ;;
    data:*) path="$data/${input#data:}" ;;
    *) echo "regen: unknown input $input" >&2; exit 1 ;;
  esac
  # No keyword file: the built-in keywords, whatever lies beside the executable.
  builtin_keywords="$(mktemp)"
  printf 'END\r\nOBJECT\r\nUPGRADE\r\n' > "$builtin_keywords"
  "$cli" export "$path" "$data/$name.html" --from "$from" --to "$to" --keywords "$builtin_keywords"
  rm -f "$builtin_keywords" "$data/$name.html.new"
  echo "regen: $data/$name.html"
done
