#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the tests): the library next to
# bare OpenGL programs doing the same work, in the same run. Prints a table
# of frames (frame rates and CPU time per frame of all the process's
# threads, library, bare, their ratios and ranges over alternating rounds),
# the memory per point uploaded once and streamed, and the start-up of both
# sides (from the start of a fresh process to its first saved frame), each
# with the load average; the verdicts are on CPU time, which other work on
# the machine disturbs far less than wall time. Takes several minutes;
# --quick is a smoke run. Arguments go to the benchmark program: --quick,
# --reps N, --seconds S, --startup-runs N, --filter TEXT (see --help);
# `build-bench/bench/plenx_bench --child frames library|bare CASE N` draws
# one side alone, for profilers.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPLENX_BUILD_TESTS=OFF \
  -DPLENX_BUILD_EXAMPLES=OFF -DPLENX_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j "${JOBS:-$(nproc)}" --target plenx_bench >/dev/null

# As in the tests: a fixed number of llvmpipe threads, so that runs on
# different days (and machines shared with other work) compare.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

run=()
if [ -z "${DISPLAY:-}" ]; then
  # -noreset, as in tools/common.sh: the server outlives each client.
  run=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")
fi
"${run[@]}" build-bench/bench/plenx_bench "$@"
