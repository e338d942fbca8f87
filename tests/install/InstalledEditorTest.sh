#!/usr/bin/env bash
# The editor run from an installed prefix colours a corpus file's block keywords in
# bold: installed-editor-check (the editor's start-up and windows) is placed in the
# installed program folder beside the keyword file, started through a link in bin/,
# and opens the file through the frame's Open command.
# Usage: InstalledEditorTest.sh BUILD_DIR SOURCE_DIR CORPUS_DIR CHECK_PROGRAM
set -euo pipefail
build_dir="$1" corpus_dir="$3" check_program="$4"
sample="$corpus_dir/zerohour/Data/INI/Armor.ini"
if [ ! -f "$sample" ]; then
  echo "corpus file not found: $sample"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
cp "$check_program" "$prefix/lib/tesvor/installed-editor-check"
ln -s ../lib/tesvor/installed-editor-check "$prefix/bin/installed-editor-check"
cd "$work"
QT_QPA_PLATFORM=offscreen "$prefix/bin/installed-editor-check" "$sample"
