# Sourced by the tools: progress lines, and the one configuration of the
# plain build directory that tools/test.sh and tools/demo.sh share, so that
# neither builds again what the other built.

# "== [ 12s] text": what the tool is doing, and for how long it has run.
say() { printf '== [%4ds] %s\n' "$SECONDS" "$*"; }

PLAIN_BUILD_DIR=build
PLAIN_OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLENX_WERROR=ON)

# llvmpipe compiles every shader it draws with into machine code, with LLVM,
# in every process: most of a short test's time. Mesa keeps that code in a
# cache on disk; this one lives in the build tree, so the tests of both
# passes, the consumers and the examples share it, and a fresh checkout
# starts with an empty one as CI does.
if [ -z "${MESA_SHADER_CACHE_DIR:-}" ]; then
  export MESA_SHADER_CACHE_DIR=$PWD/$PLAIN_BUILD_DIR/mesa-shader-cache
  mkdir -p "$MESA_SHADER_CACHE_DIR"
fi

# Ninja, when installed, schedules the build with less overhead than make
# (tools/install-deps.sh installs it); a directory keeps the generator it
# was first configured with.
#
# configure DIR [cmake options...]: configures DIR, showing warnings and
# errors but not cmake's routine status lines.
configure() {
  local dir=$1; shift
  say "configuring $dir"
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    set -- -G Ninja "$@"
  fi
  cmake -S . -B "$dir" --log-level=WARNING "$@"
}

jobs=$(nproc)

# The virtual X server of runs without a display. Xvfb resets itself
# whenever its last client disconnects, and a program that connects during
# the reset fails to open the display: with -noreset, test processes and
# examples that come and go side by side always find it.
XVFB=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")
