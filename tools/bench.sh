#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests): frame rates of the
# library's charts next to bare OpenGL programs drawing the same data, and
# buffer-update throughput next to memcpy. Prints one summary table.
# Extra arguments go to Google Benchmark (e.g. --benchmark_filter=Line).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPLENX_BUILD_TESTS=OFF \
  -DPLENX_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target plenx_bench >/dev/null

run=()
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1920x1080x24")
fi
"${run[@]}" build-bench/bench/plenx_bench "$@"
