#!/usr/bin/env bash
# The Debian package made by CPack from the build folder: its name, control fields,
# file list and dependencies (those of every library the programs link, as found by
# dpkg-shlibdeps), and tesvor-cli run from the extracted package on a sample.
# Usage: DebPackageTest.sh BUILD_DIR SOURCE_DIR CORPUS_DIR
set -euo pipefail
build_dir="$1" source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
arch="$(dpkg --print-architecture)"
shopt -s nullglob
debs=("$work"/package/tesvor_*_"$arch".deb)
[ ${#debs[@]} -eq 1 ] || { ls "$work/package"; fail "expected one tesvor_<version>_$arch.deb"; }
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "tesvor_${version}_$arch.deb" ] || fail "package file name $(basename "$deb")"

# Control fields.
[ "$(dpkg-deb -f "$deb" Package)" = tesvor ] || fail "Package"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture"
# Fields are read into variables first: under pipefail, `grep -q` closing a pipe early
# would fail the writer with SIGPIPE now and then.
description="$(dpkg-deb -f "$deb" Description)"
maintainer="$(dpkg-deb -f "$deb" Maintainer)"
[[ "${description%%$'\n'*}" == *'Command & Conquer Generals'* ]] || fail "Description"
[ "$(wc -l <<<"$description")" -gt 2 ] || fail "no long description"
[[ "$maintainer" =~ \<.*@.*\> ]] || fail "Maintainer"

# Files: those of the install rules, under /usr, and nothing else.
dpkg-deb -c "$deb" | awk '{ name = $6; for (i = 7; i <= NF; ++i) name = name " " $i; print name }' \
  | sed 's#/$##' | sort >"$work/files"
expected=(
  "./usr/bin/tesvor-cli -> ../lib/tesvor/tesvor-cli"
  "./usr/bin/tesvor-editor -> ../lib/tesvor/tesvor-editor"
  ./usr/lib/tesvor/tesvor-cli
  ./usr/lib/tesvor/tesvor-editor
  ./usr/share/applications/tesvor-editor.desktop
  ./usr/share/icons/hicolor/48x48/apps/tesvor-editor.png
  ./usr/share/icons/hicolor/scalable/apps/tesvor-editor.svg
)
for data in "$source_dir"/data/*.dat; do expected+=("./usr/lib/tesvor/$(basename "$data")"); done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/files" || { cat "$work/files"; fail "the package lacks $file"; }
done
grep -v '^\./usr\(/\|$\)' "$work/files" | grep -v '^\.$' && fail "files outside /usr"
grep -E 'installed-editor-check|_tests$|bench_' "$work/files" && fail "test or benchmark programs in the package"

# Dependencies: the package of every library a program links directly is a dependency
# with a minimum version, as dpkg-shlibdeps writes them.
dpkg-deb -x "$deb" "$work/root"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for program in tesvor-cli tesvor-editor; do
  binary="$work/root/usr/lib/tesvor/$program"
  ldd "$binary" >"$work/ldd" || fail "ldd $program"
  for soname in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path="$(awk -v so="$soname" '$1 == so && $2 == "=>" { print $3 }' "$work/ldd")"
    [ -n "$path" ] || fail "$program: $soname not found"
    owner="$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1)" ||
      owner="$(dpkg -S "$path" | head -1 | cut -d: -f1)"
    [ -n "$owner" ] || fail "$program: no package owns $path"
    sed 's/, /\n/g' <<<"$depends" | awk -v dep="$owner (>= " 'index($0, dep) == 1 { found = 1 } END { exit !found }' ||
      fail "$program links $soname of $owner, not a dependency"
  done
done

# tesvor-cli from the extracted package, on a sample, with the shipped keyword file.
printf 'Weapon Gun\r\n  Damage = 10 ; hits\r\nEnd\r\n' >"$work/sample.ini"
[ "$("$work/root/usr/bin/tesvor-cli" lines "$work/sample.ini")" = $'format: dos\nlines: 3' ] || fail "tesvor-cli lines"
tokens="$("$work/root/usr/bin/tesvor-cli" tokens "$work/sample.ini")"
grep -qx $'1\t0\t6\ttkKey' <<<"$tokens" || { echo "$tokens"; fail "Weapon is no keyword for the packaged tesvor-cli"; }
echo "ok"
