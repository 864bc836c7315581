#!/usr/bin/env bash
# One entry point for a fresh machine: installs what is missing, builds, and
#   tools/dev.sh run [ARGS]   opens the calculator window
#   tools/dev.sh test         runs the whole test suite (Release)
#   tools/dev.sh sanitize [PRESET]
#                             runs the whole suite under ASan+UBSan, then TSan
#                             (or only PRESET: asan-ubsan or tsan), each in its
#                             own build folder
#   tools/dev.sh package      makes the Debian packages kcoord and kcoord-dev in the build folder
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${KCOORD_BUILD_DIR:-$top/build}"
jobs=$(nproc)

"$top/tools/setup.sh"

release_build() {
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKCOORD_BUILD_GUI=ON -DKCOORD_BUILD_TESTS=ON >/dev/null
  cmake --build "$build" --parallel "$jobs"
}

# Builds and tests one sanitizer preset of CMakePresets.json.
preset_suite() {
  (cd "$top" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1" --parallel "$jobs" &&
     ctest --preset "$1" --parallel "$jobs" --timeout 900)
}

case "${1:-run}" in
  run)
    shift || true
    release_build
    exec "$build/src/ui/kcoord-gui" "$@"
    ;;
  test)
    release_build
    cd "$build"
    exec ctest --output-on-failure --parallel "$jobs" --timeout 600
    ;;
  sanitize)
    for preset in ${2:-asan-ubsan tsan}; do preset_suite "$preset"; done
    ;;
  package)
    release_build
    cd "$build"
    exec cpack -G DEB
    ;;
  *)
    echo "usage: tools/dev.sh [run|test|sanitize [PRESET]|package]" >&2
    exit 2
    ;;
esac
