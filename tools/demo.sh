#!/usr/bin/env bash
# Installs what is missing, builds the library and its examples, runs every
# example and writes one picture per example into out/, printing the paths.
# Without a display the examples run under a virtual X server.
#
#   tools/demo.sh                  every example, pictures into out/
#   tools/demo.sh --interactive    with a display: each example stays open
#                                  until its window is closed
#   tools/demo.sh --build-dir DIR  build in DIR instead of build/
#
# The build directory is the one tools/test.sh makes (same options), so
# after the tests the demo only runs the examples, and the other way round.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source tools/common.sh

usage() {
  sed -n '2,12s/^# \{0,1\}//p' "$0"
}

dir=$PLAIN_BUILD_DIR
interactive=()
while [ "$#" -gt 0 ]; do
  case "$1" in
    --interactive) interactive=(--interactive) ;;
    --build-dir)
      [ "$#" -ge 2 ] || { echo "--build-dir needs a directory" >&2; exit 2; }
      dir=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "unknown option: $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
if [ "${#interactive[@]}" -gt 0 ] && [ -z "${DISPLAY:-}" ]; then
  echo "--interactive needs a display" >&2
  exit 1
fi

say "checking the Debian packages"
tools/install-deps.sh

# The examples, by name: one per C or C++ file of examples/.
names=()
for source in examples/*.c examples/*.cpp; do
  name=${source##*/}; names+=("${name%.*}")
done

if [ ! -f "$dir/CMakeCache.txt" ]; then
  configure "$dir" "${PLAIN_OPTIONS[@]}"
elif grep -q '^PLENX_BUILD_EXAMPLES:BOOL=OFF' "$dir/CMakeCache.txt"; then
  configure "$dir" -DPLENX_BUILD_EXAMPLES=ON
fi
say "building the library and ${#names[@]} examples in $dir"
cmake --build "$dir" -j "$jobs" --target "${names[@]/#/example_}"

# Runs each example; prints each picture's path; fails if any example did.
run_examples() {
  local dir=$1 out=$2 status=0 name; shift 2
  local flags=()
  if [ "${1:-}" = "--interactive" ]; then flags=(--interactive); shift; fi
  for name in "$@"; do
    echo "== running $name${flags[*]:+ ${flags[*]}}"
    if ! "$dir/examples/$name" "${flags[@]}" "$out/$name.png"; then
      echo "example $name failed" >&2
      status=1
    fi
  done
  return $status
}

mkdir -p out
say "running the examples; pictures go into out/"
status=0
if [ -n "${DISPLAY:-}" ]; then
  run_examples "$dir" "$root/out" "${interactive[@]}" "${names[@]}" || status=1
else
  "${XVFB[@]}" \
    bash -c "$(declare -f run_examples); run_examples \"\$@\"" run_examples \
    "$dir" "$root/out" "${names[@]}" || status=1
fi
if [ "$status" -eq 0 ]; then
  say "${#names[@]} examples ran; their pictures are in out/"
fi
exit $status
