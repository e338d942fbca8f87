#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the layout, the links in bin/, the desktop
# entry, and both programs started through bin/ finding the keyword file beside their
# executable.
# Usage: InstallPrefixTest.sh BUILD_DIR SOURCE_DIR CORPUS_DIR
set -euo pipefail
build_dir="$1" source_dir="$2"
work="$(mktemp -d)"
editor_pid=""
cleanup() {
  if [ -n "$editor_pid" ]; then kill "$editor_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

# Programs and data files in the program folder, relative links in bin/.
for program in tesvor-editor tesvor-cli; do
  [ -f "$prefix/lib/tesvor/$program" ] && [ -x "$prefix/lib/tesvor/$program" ] || fail "lib/tesvor/$program missing"
  [ -L "$prefix/bin/$program" ] || fail "bin/$program is not a link"
  [ "$(readlink "$prefix/bin/$program")" = "../lib/tesvor/$program" ] || fail "bin/$program -> $(readlink "$prefix/bin/$program")"
done
data_files=("$source_dir"/data/*.dat)
[ -e "${data_files[0]}" ] || fail "no data/*.dat in the sources"
for data in "${data_files[@]}"; do
  cmp "$data" "$prefix/lib/tesvor/$(basename "$data")" || fail "$(basename "$data") not installed as it is"
done
for icon_dir in "$source_dir"/data/icons/*; do
  size="$(basename "$icon_dir")"
  for icon in "$icon_dir"/tesvor-editor.*; do
    cmp "$icon" "$prefix/share/icons/hicolor/$size/apps/$(basename "$icon")" || fail "icon $size/$(basename "$icon")"
  done
done
for size in 16x16 32x32 48x48 256x256; do
  [ -f "$prefix/share/icons/hicolor/$size/apps/tesvor-editor.png" ] || fail "no $size icon"
done

# The desktop entry: valid, starting the linked program with no file argument, with an
# installed icon.
entry="$prefix/share/applications/tesvor-editor.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || { cat "$work/validate.log"; fail "desktop-file-validate"; }
if grep -Eq ': (error|warning):' "$work/validate.log"; then cat "$work/validate.log"; fail "desktop-file-validate complains"; fi
grep -qx 'Exec=tesvor-editor' "$entry" || fail "Exec is not the plain program name"
grep -qx 'Categories=Development;TextEditor;' "$entry" || fail "Categories"
icon_name="$(sed -n 's/^Icon=//p' "$entry")"
[ -f "$prefix/share/icons/hicolor/48x48/apps/$icon_name.png" ] || fail "Icon=$icon_name is not installed"

# tesvor-cli started through bin/ (by PATH, from another folder, and through a further
# link) reads the installed keyword file: Weapon is listed there and not built in.
printf 'Weapon Gun ; a block\r\n  Damage = 10\r\nEnd\r\n' >"$work/sample.ini"
expect_keyword_file() {
  local output="$1" how="$2"
  grep -qx $'1\t0\t6\ttkKey' <<<"$output" || { echo "$output"; fail "$how: Weapon is no keyword"; }
  grep -qx $'2\t2\t6\ttkIdentifier' <<<"$output" || { echo "$output"; fail "$how: Damage is a keyword"; }
  grep -qx $'3\t0\t3\ttkKey' <<<"$output" || { echo "$output"; fail "$how: End is no keyword"; }
}
expect_keyword_file "$(cd "$work" && PATH="$prefix/bin:$PATH" tesvor-cli tokens sample.ini)" "by PATH"
mkdir "$work/elsewhere"
ln -s "$prefix/bin/tesvor-cli" "$work/elsewhere/tcli"
expect_keyword_file "$(cd / && "$work/elsewhere/tcli" tokens "$work/sample.ini")" "through two links"
# The build tree holds no keyword file: there Weapon is a plain identifier.
grep -qx $'1\t0\t6\ttkIdentifier' <<<"$("$build_dir/cli/tesvor-cli" tokens "$work/sample.ini")" ||
  fail "the build tree's tesvor-cli finds a keyword file"

# The editor started through bin/ runs (offscreen) from the program folder until it is
# ended.
(cd "$work" && exec env QT_QPA_PLATFORM=offscreen "$prefix/bin/tesvor-editor" >"$work/editor.log" 2>&1) &
editor_pid=$!
# Started once its main thread waits for input in the event loop (a minute at most).
for _ in $(seq 1200); do
  kill -0 "$editor_pid" 2>/dev/null || break
  case "$(cat "/proc/$editor_pid/wchan" 2>/dev/null)" in *poll*) break ;; esac
  sleep 0.05
done
kill -0 "$editor_pid" 2>/dev/null || { cat "$work/editor.log"; fail "tesvor-editor ended at start-up"; }
case "$(cat "/proc/$editor_pid/wchan")" in *poll*) ;; *) fail "tesvor-editor does not reach its event loop" ;; esac
[ "$(readlink "/proc/$editor_pid/exe")" = "$prefix/lib/tesvor/tesvor-editor" ] ||
  fail "the running editor is $(readlink "/proc/$editor_pid/exe")"
kill "$editor_pid"
wait "$editor_pid" || true
editor_pid=""
echo "ok"
