#!/usr/bin/env bash
# Load time of the editor control against QsciScintilla on the same 100 MiB input:
# setting the lines (reading the file) up to the first painted frame, offscreen.
# Installs Debian's QScintilla development package when it is missing; nothing else in
# the project needs it. Run by scripts/bench after the benchmarks (build/ is built).
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="${TESVOR_BENCH_BUILD:-build}"
own_bench="$build_dir/bench/bench_gui_widget"
if [ ! -x "$own_bench" ]; then
  echo "widget peer: $own_bench is not built; skipped"
  exit 0
fi

if ! dpkg-query -W -f='${Status}' libqscintilla2-qt6-dev 2>/dev/null | grep -q 'install ok installed'; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends libqscintilla2-qt6-dev; }; then
    echo "widget peer: libqscintilla2-qt6-dev cannot be installed; comparison skipped"
    exit 0
  fi
fi

peer_dir="$build_dir/bench/peers"
mkdir -p "$peer_dir"
peer="$peer_dir/qsci_load"
qsci_include=$(dirname "$(dirname "$(find /usr/include -path '*qt6/Qsci/qsciscintilla.h' | head -n 1)")")
# shellcheck disable=SC2046
c++ -std=c++17 -O2 -fPIC bench/peers/qsci_load.cpp -o "$peer" -I"$qsci_include" \
  $(pkg-config --cflags --libs Qt6Widgets) -lqscintilla2_qt6

input=$("$own_bench" --make-input)
export QT_QPA_PLATFORM=offscreen
peer_line=$("$peer" "$input" 3 2>/dev/null | grep qscintilla_load_ms)
own_line=$("$own_bench" --load-only "$input" 3 2>/dev/null | grep editcontrol_load_ms)
echo "$peer_line"
echo "$own_line"
peer_ms=$(echo "$peer_line" | awk '{print $2}')
own_ms=$(echo "$own_line" | awk '{print $2}')
awk -v p="$peer_ms" -v o="$own_ms" 'BEGIN { printf "load speed-up over QsciScintilla: %.1fx (goal: at least 4x; own goal under 1000 ms)\n", p / o }'
