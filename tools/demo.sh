#!/usr/bin/env bash
# Installs what is missing, builds the library and its examples, runs every
# example and writes one picture per example into out/, printing the paths.
# Without a display the examples run under a virtual X server.
#
#   tools/demo.sh                 every example, pictures into out/
#   tools/demo.sh --interactive   with a display: each example stays open
#                                 until its window is closed
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh

cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=Release -DPLENX_BUILD_TESTS=OFF >/dev/null
cmake --build build-demo -j "$(nproc)" >/dev/null

mkdir -p out
run=()
interactive=()
if [ "${1:-}" = "--interactive" ]; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "--interactive needs a display" >&2
    exit 1
  fi
  interactive=(--interactive)
elif [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1920x1080x24")
fi

status=0
for example in build-demo/examples/*; do
  [ -x "$example" ] || continue
  name=$(basename "$example")
  if ! "${run[@]}" "$example" "${interactive[@]}" "$root/out/$name.png"; then
    echo "example $name failed" >&2
    status=1
  fi
done
exit $status
