#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless under a
# virtual X server: once plain (warnings are errors), once with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh

jobs=$(nproc)
# llvmpipe starts a thread per core for every context; keep it modest when
# many test processes run side by side.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24")

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLENX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  "${xvfb[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

echo "== plain build and tests"
run_suite build

echo "== sanitized build and tests"
# LeakSanitizer stops every thread at exit to scan for leaks; llvmpipe's
# rasterizer threads winding down at that moment crash its tracer. Rendering
# on the calling thread (and no shader-cache thread) avoids the race.
export LP_NUM_THREADS=0
export MESA_SHADER_CACHE_DISABLE=true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$root/tools/ubsan.supp
run_suite build-sanitize -DPLENX_SANITIZE=ON -DPLENX_BUILD_EXAMPLES=OFF
