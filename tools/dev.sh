#!/usr/bin/env bash
# One entry point for a fresh machine: installs what is missing, builds, and
#   tools/dev.sh run [ARGS]   opens the calculator window
#   tools/dev.sh test         runs the whole test suite
#   tools/dev.sh package      makes the Debian packages kcoord and kcoord-dev in the build folder
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${KCOORD_BUILD_DIR:-$top/build}"

"$top/tools/setup.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKCOORD_BUILD_GUI=ON -DKCOORD_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel

case "${1:-run}" in
  run)
    shift || true
    exec "$build/src/ui/kcoord-gui" "$@"
    ;;
  test)
    cd "$build"
    exec ctest --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  package)
    cd "$build"
    exec cpack -G DEB
    ;;
  *)
    echo "usage: tools/dev.sh [run|test|package]" >&2
    exit 2
    ;;
esac
