#!/usr/bin/env bash
# Runs every benchmark and the long runs, and writes the figures to bench/RESULTS.md:
#   start-up against a bare Qt window, reaction latency, the number reader, the 100,000-problem
#   soak through the window, and a long differential fuzz run of the reader.
#   Then the browser edition: bytes, cold loads to a usable 「出題」, memory and a soak in the page.
# `bench.sh web` measures the browser edition alone and rewrites only its section.
# FUZZ_RUNS (default 10000000) sets the length of the fuzz run. Nothing here passes or fails on
# a time; it stops only if something does not run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
fuzz_runs=${FUZZ_RUNS:-10000000}
results=bench/RESULTS.md

bash scripts/setup.sh bench

page_section() {
  bash scripts/build-web.sh >/dev/null
  bash scripts/node_packages.sh >/dev/null
  echo "bench: the browser edition in Chromium" >&2
  echo "## Browser edition"
  echo
  node bench/page_bench.mjs build-web/www 30 40000
}
if [ "${1:-}" = web ]; then
  section=$(page_section)
  sed -i '/^## Browser edition$/,$d' "$results"
  printf '%s\n' "$section" >>"$results"
  echo "bench: figures written to $results"
  exit 0
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSEIFU_BUILD_BENCH=ON \
  -DSEIFU_BUILD_TESTS=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)"
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSEIFU_SANITIZE=ON -DSEIFU_BUILD_TESTS=ON >/dev/null
cmake --build build-asan --parallel "$(nproc)" --target reader_fuzzer

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
on_x() {
  xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -dpi 96 -nolisten tcp" \
    env QT_QPA_PLATFORM=xcb "$@"
}
b=build-bench

echo "bench: start-up against a bare Qt window"
startup=$(on_x "$b/bench/first_frame" 30 "drill=$root/$b/app/seifu-drill" "bare Qt window=$root/$b/bench/bare_window")
echo "bench: reaction latency"
latency=$(on_x "$b/bench/reaction_latency" 2000)
echo "bench: number reader"
reader=$("$b/bench/reader_benchmark" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>&1)
echo "bench: soak through the window"
soak=$(QT_QPA_PLATFORM=offscreen "$b/window/tests/drill_window_soak" | grep '^soak:')
echo "bench: differential fuzz run of $fuzz_runs inputs (this takes a while)"
fuzz_started=$(date +%s)
fuzz=$(bash drill/fuzz/run_fuzzer.sh build-asan/drill/fuzz/reader_fuzzer "$fuzz_runs" 2>&1 |
  grep -E '^(Done|stat::)|ERROR|disagrees' || true)
fuzz_seconds=$(($(date +%s) - fuzz_started))

{
  echo "# Benchmark results"
  echo
  echo "Made by \`bash scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD)."
  echo
  echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores,"
  echo "$(free -g | awk '/Mem:/ {print $2}') GiB memory, $(. /etc/os-release; echo "$PRETTY_NAME"), kernel $(uname -r),"
  echo "Qt $(dpkg-query -W -f='${Version}' libqt6core6), $(g++ --version | head -1); X server Xvfb at 96 dpi, 24-bit,"
  echo "software rendering. Release build for the timings."
  echo
  echo "## Start-up: exec to the first drawn frame, and peak memory"
  echo
  echo "From exec until the 416 × 207 window shows its light-green ground, then the process's peak"
  echo "resident memory (\`bench/first_frame\`). The baseline is a bare Qt 6 Widgets window with one"
  echo "label of Japanese text (\`bench/bare_window.cpp\`); the two start alternately. Goals: at most"
  echo "1.2 × the bare window's time and 1.15 × its memory."
  echo
  echo "$startup"
  echo
  echo "## Reaction latency"
  echo
  echo "From the key event delivered to the window to the repaint that shows its result, on xcb under"
  echo "Xvfb (\`bench/reaction_latency\`). Goal: median under 2 ms."
  echo
  echo "$latency"
  echo
  echo "## Number reader"
  echo
  echo "\`readAnswerValue\` on the longest texts the answer box accepts (32,767 characters), Google"
  echo "Benchmark, 5 repetitions (\`bench/reader_benchmark\`)."
  echo
  echo '```'
  echo "$reader" | grep -E '^(readText|Benchmark|---)'
  echo '```'
  echo
  echo "## Soak through the real window"
  echo
  echo "100,000 problems on the offscreen platform (right, wrong and empty answers, Tab back into the"
  echo "box, a window switch every 1,000 problems): \`QT_QPA_PLATFORM=offscreen build/window/tests/drill_window_soak\`"
  echo "(or \`ctest -L soak\`). The counter ends held at 第32767問. Goal: under 1 MB growth."
  echo
  echo "    $soak"
  echo
  echo "## Differential fuzzing of the reader"
  echo
  echo "libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, against an independent plain"
  echo "reading of the same rules (\`drill/fuzz/reader_fuzzer.cpp\`), from the committed seeds:"
  echo "\`bash drill/fuzz/run_fuzzer.sh build-asan/drill/fuzz/reader_fuzzer $fuzz_runs\`, $fuzz_seconds s."
  echo "Findings: $(echo "$fuzz" | grep -cE 'ERROR|disagrees' || true)."
  echo
  echo '```'
  echo "$fuzz"
  echo '```'
  echo
  page_section
} >"$results"
echo "bench: figures written to $results"
