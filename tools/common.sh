# Sourced by the tools: progress lines, and the one configuration of the
# plain build directory that tools/test.sh and tools/demo.sh share, so that
# neither builds again what the other built.

# "== [ 12s] text": what the tool is doing, and for how long it has run.
say() { printf '== [%4ds] %s\n' "$SECONDS" "$*"; }

PLAIN_BUILD_DIR=build
PLAIN_OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLENX_WERROR=ON)

# configure DIR [cmake options...]: configures DIR, showing warnings and
# errors but not cmake's routine status lines.
configure() {
  local dir=$1; shift
  say "configuring $dir"
  cmake -S . -B "$dir" --log-level=WARNING "$@"
}

jobs=$(nproc)
