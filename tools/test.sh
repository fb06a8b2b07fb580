#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless under a
# virtual X server: once plain (warnings are errors, examples included, in
# build/, which tools/demo.sh reuses), once with AddressSanitizer and
# UndefinedBehaviorSanitizer (library and tests only, in build-sanitize/).
# Between the two, the plain build is installed into a temporary prefix and
# the programs of test/consumers/ are built against it and run.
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

run_suite() {
  local dir=$1; shift
  configure "$dir" "$@"
  say "building $dir ($jobs jobs)"
  cmake --build "$dir" -j "$jobs"
  say "testing $dir ($jobs at a time)"
  "${XVFB[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# Every test has a time limit for a test that hangs (see test/CMakeLists.txt);
# on a machine busy with other work, PLENX_TEST_TIME_FACTOR multiplies it.
if [ -n "${PLENX_TEST_TIME_FACTOR:-}" ]; then
  say "time limits of the tests times $PLENX_TEST_TIME_FACTOR"
fi

say "plain build and tests"
run_suite "$PLAIN_BUILD_DIR" "${PLAIN_OPTIONS[@]}"

# Uses plenx as other projects do: installed, through pkg-config (a C
# program and a plain Makefile) and through find_package (a C++ program and
# CMake), and built in a parent project's tree (configured only: the
# library alone, no GoogleTest needed).
consumers() {
  local dir=$1 tmp libdir
  tmp=$(mktemp -d)
  trap "rm -rf '$tmp'" EXIT
  libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$dir/CMakeCache.txt")
  say "installing $dir into a temporary prefix"
  cmake --install "$dir" --prefix "$tmp/prefix" >/dev/null
  say "building the consumers against it"
  cp -r test/consumers/c "$tmp/c"
  PKG_CONFIG_PATH="$tmp/prefix/$libdir/pkgconfig" \
    make -C "$tmp/c" --no-print-directory -s
  cmake -S test/consumers/cpp -B "$tmp/cpp" --log-level=WARNING \
    -DCMAKE_PREFIX_PATH="$tmp/prefix" >/dev/null
  cmake --build "$tmp/cpp" >/dev/null
  say "running the consumers"
  "${XVFB[@]}" env LD_LIBRARY_PATH="$tmp/prefix/$libdir" \
    "$tmp/c/line_chart" "$tmp/c/frame.bmp"
  "${XVFB[@]}" "$tmp/cpp/line_chart" "$tmp/cpp/frame.png"
  say "configuring plenx as a subproject"
  cmake -S test/consumers/subproject -B "$tmp/subproject" \
    --log-level=WARNING >/dev/null
}
consumers "$PLAIN_BUILD_DIR"

say "sanitized build and tests"
# LeakSanitizer stops every thread at exit to scan for leaks; llvmpipe's
# rasterizer threads winding down at that moment crash its tracer. Rendering
# on the calling thread avoids the race. (The shader cache's writer thread
# is joined by Mesa's exit handler, which runs before the leak check.)
export LP_NUM_THREADS=0
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_odr_violation=0
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$root/tools/ubsan.supp
# Only the library and the tests. Light optimisation and line tables only:
# the sanitizers' reports keep function, file and line, and the instrumented
# build compiles in a third to a half of the time of -O2 -g. The plain build
# above keeps the warnings that need full optimisation. (The tests' own code
# is compiled without optimisation in both builds: see test/CMakeLists.txt.)
sanitize_flags="-Og -g1 -DNDEBUG"
run_suite build-sanitize "${PLAIN_OPTIONS[@]}" -DPLENX_SANITIZE=ON \
  -DPLENX_BUILD_EXAMPLES=OFF -DPLENX_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$sanitize_flags" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$sanitize_flags"
say "all tests passed"
