#!/usr/bin/env bash
# Builds the page into BUILD/web with Debian's emscripten (BUILD: build-web
# of the source tree unless given). Parallel jobs: KCOORD_WEB_JOBS, else the
# CPUs up to 8.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$top/build-web}"
jobs=${KCOORD_WEB_JOBS:-$(nproc)}
((jobs > 8)) && jobs=8

# Debian's emcc finds its JavaScript modules (acorn) only there.
export NODE_PATH=/usr/share/nodejs
# emscripten writes into its cache whatever library variant a link needs
# first; the system's cache is not the user's to write. A cache of the
# build's own links to the system's files and takes the new ones.
system_cache=/usr/share/emscripten/cache
export EM_CACHE="$build/emscripten-cache"
if [[ ! -e "$EM_CACHE/sysroot_install.stamp" ]]; then
  mkdir -p "$EM_CACHE"
  cp -rs "$system_cache/." "$EM_CACHE/"
  rm -f "$EM_CACHE/cache.lock"
  : >"$EM_CACHE/cache.lock"
fi
emcmake cmake -S "$top/web" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$jobs"
