#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless under a
# virtual X server: once plain (warnings are errors, examples included, in
# build/, which tools/demo.sh reuses), once with AddressSanitizer and
# UndefinedBehaviorSanitizer (library and tests only, in build-sanitize/).
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source tools/common.sh

say "checking the Debian packages"
tools/install-deps.sh

# llvmpipe starts a thread per core for every context; keep it modest when
# many test processes run side by side.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24")

run_suite() {
  local dir=$1; shift
  configure "$dir" "$@"
  say "building $dir ($jobs jobs)"
  cmake --build "$dir" -j "$jobs"
  say "testing $dir ($jobs at a time)"
  "${xvfb[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

say "plain build and tests"
run_suite "$PLAIN_BUILD_DIR" "${PLAIN_OPTIONS[@]}"

say "sanitized build and tests"
# LeakSanitizer stops every thread at exit to scan for leaks; llvmpipe's
# rasterizer threads winding down at that moment crash its tracer. Rendering
# on the calling thread (and no shader-cache thread) avoids the race.
export LP_NUM_THREADS=0
export MESA_SHADER_CACHE_DISABLE=true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$root/tools/ubsan.supp
# Only the library and the tests. Light optimisation and line tables only:
# the sanitizers' reports keep function, file and line, and the instrumented
# build compiles in a third to a half of the time of -O2 -g. The plain build
# above keeps the warnings that need full optimisation.
sanitize_flags="-Og -g1 -DNDEBUG"
run_suite build-sanitize "${PLAIN_OPTIONS[@]}" -DPLENX_SANITIZE=ON \
  -DPLENX_BUILD_EXAMPLES=OFF -DPLENX_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$sanitize_flags" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$sanitize_flags"
say "all tests passed"
