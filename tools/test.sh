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
# CMake), and built in a parent project's tree with add_subdirectory: there
# it builds the shared library alone (no GoogleTest needed, not the internal
# tests' static library), and the parent's install leaves plenx out unless
# the parent turns PLENX_INSTALL on.
consumers() {
  local dir=$1 tmp libdir sub generator=() file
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
  say "building plenx as a subproject"
  sub=$tmp/subproject
  if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  cmake -S test/consumers/subproject -B "$sub" "${generator[@]}" \
    --log-level=WARNING >/dev/null
  # Paths under the temporary folder are hashed relative to it, so that
  # ccache serves the next run's build of the same sources.
  CCACHE_BASEDIR=$sub cmake --build "$sub" -j "$jobs" >/dev/null
  if [ -n "$(find "$sub" -name '*plenx_internal*' -print -quit)" ]; then
    echo "plenx as a subproject built its internal library" >&2
    exit 1
  fi
  "${XVFB[@]}" "$sub/line_chart" "$sub/frame.bmp"
  say "installing the subproject, then again with PLENX_INSTALL=ON"
  cmake --install "$sub" --prefix "$tmp/parent" >/dev/null
  if [ ! -x "$tmp/parent/bin/line_chart" ] ||
     [ -n "$(find "$tmp/parent" -name '*plenx*' -print -quit)" ]; then
    echo "the parent's install is not its program alone:" >&2
    find "$tmp/parent" >&2
    exit 1
  fi
  cmake "$sub" -DPLENX_INSTALL=ON --log-level=WARNING >/dev/null
  CCACHE_BASEDIR=$sub cmake --build "$sub" -j "$jobs" >/dev/null
  cmake --install "$sub" --prefix "$tmp/both" >/dev/null
  libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$sub/CMakeCache.txt")
  for file in bin/line_chart include/plenx.h include/plenx.hpp \
      "$libdir/libplenx.so.0" "$libdir/cmake/plenx/plenxConfig.cmake" \
      "$libdir/pkgconfig/plenx.pc"; do
    if [ ! -e "$tmp/both/$file" ]; then
      echo "PLENX_INSTALL=ON did not install $file" >&2
      exit 1
    fi
  done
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
