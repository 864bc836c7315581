#!/usr/bin/env bash
# One entry point for a fresh machine: installs what is missing, builds with
# the presets of CMakePresets.json (warnings are errors there), and
#   tools/dev.sh run [ARGS]   opens the calculator window
#   tools/dev.sh test         runs the whole test suite (Release; the release
#                             preset, in build/ or KCOORD_BUILD_DIR)
#   tools/dev.sh sanitize [PRESET]
#                             runs the whole suite under ASan+UBSan, then TSan
#                             (or only PRESET: asan-ubsan or tsan), each in its
#                             own build folder
#   tools/dev.sh package      makes the Debian packages kcoord (the command, without Qt),
#                             kcoord-gui (the window), kcoord-dev (and python3-kcoord) in the
#                             build folder
#   tools/dev.sh web [build|package]
#                             builds the page into build-web/web and serves it on
#                             127.0.0.1 (port KCOORD_WEB_PORT, 8000); build: only
#                             builds; package: also makes kcoord-web in the build folder
#   tools/dev.sh fuzz [SECONDS]
#                             builds the libFuzzer harnesses of tests/fuzz with clang
#                             (build-fuzz) and runs each for SECONDS (60); new inputs
#                             go to build-fuzz/corpus, faults to build-fuzz/findings;
#                             KCOORD_FUZZ_WORKERS=N runs N processes per harness
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${KCOORD_BUILD_DIR:-$top/build}"
# The CPUs this process may run on (nproc counts those of its affinity mask,
# as taskset sets it), for the builds and the test runs alike.
jobs=$(nproc)

"$top/tools/setup.sh"

# The release preset, in $build; arguments are passed to its configure.
release_build() {
  (cd "$top" && cmake --preset release -B "$build" "$@" >/dev/null)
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
    # The catalogues of the build, as the tests name them: a program run
    # where it was built finds no installed ones.
    KCOORD_LOCALEDIR="${KCOORD_LOCALEDIR:-$build/locale}" exec "$build/src/ui/kcoord-gui" "$@"
    ;;
  test)
    release_build
    exec ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600
    ;;
  sanitize)
    for preset in ${2:-asan-ubsan tsan}; do preset_suite "$preset"; done
    ;;
  fuzz)
    fuzz_seconds=${2:-60}
    "$top/tools/setup.sh" "$top/tools/debian-packages-fuzz.txt"
    (cd "$top" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz --parallel "$jobs")
    failed=()
    for fuzzer in "$top"/build-fuzz/fuzzers/*; do
      name=$(basename "$fuzzer")
      corpus="$top/build-fuzz/corpus/$name"
      findings="$top/build-fuzz/findings/$name"
      mkdir -p "$corpus" "$findings"
      options=(-max_total_time="$fuzz_seconds" -print_final_stats=1 -artifact_prefix="$findings/")
      if [[ -f "$top/tests/fuzz/$name.dict" ]]; then options+=(-dict="$top/tests/fuzz/$name.dict"); fi
      if ((${KCOORD_FUZZ_WORKERS:-1} > 1)); then options+=(-fork="$KCOORD_FUZZ_WORKERS"); fi
      echo "== $name for $fuzz_seconds s"
      # New inputs go to the first folder; the committed seeds stay as they are.
      "$fuzzer" "${options[@]}" "$corpus" "$top/tests/fuzz/corpus/$name" || failed+=("$name")
    done
    if ((${#failed[@]})); then
      echo "faults found by: ${failed[*]} (inputs in build-fuzz/findings; add each to tests/fuzz/corpus once mended)" >&2
      exit 1
    fi
    ;;
  package)
    release_build
    cd "$build"
    exec cpack -G DEB
    ;;
  web)
    "$top/web/build.sh" "$top/build-web"
    case "${2:-serve}" in
      build) ;;
      package)
        release_build -DKCOORD_WEB_DIR="$top/build-web/web"
        cd "$build"
        exec cpack -G DEB
        ;;
      serve)
        # Static files only: any web server serves them as well.
        exec /usr/bin/python3 -u -m http.server --bind 127.0.0.1 --directory "$top/build-web/web" "${KCOORD_WEB_PORT:-8000}"
        ;;
      *)
        echo "usage: tools/dev.sh web [build|package]" >&2
        exit 2
        ;;
    esac
    ;;
  *)
    echo "usage: tools/dev.sh [run|test|sanitize [PRESET]|package|fuzz [SECONDS]|web [build|package]]" >&2
    exit 2
    ;;
esac
