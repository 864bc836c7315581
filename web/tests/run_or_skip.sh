#!/usr/bin/env bash
# run_or_skip.sh TOOL... [--page FOLDER] -- COMMAND...: runs COMMAND, or
# exits 77 (a skipped test) with a note when a TOOL is not installed or the
# page has not been built into FOLDER.
set -euo pipefail
missing=()
page=""
while (($#)) && [[ "$1" != "--" ]]; do
  if [[ "$1" == "--page" ]]; then
    page=$2
    shift 2
    continue
  fi
  command -v "$1" >/dev/null || missing+=("$1")
  shift
done
shift
if ((${#missing[@]})); then
  echo "skipped: ${missing[*]} not installed (tools/setup.sh installs tools/debian-packages-web.txt)"
  exit 77
fi
if [[ -n "$page" && ! -e "$page/kcoord.wasm" ]]; then
  echo "skipped: no page built in $page (web.build, or tools/dev.sh web build)"
  exit 77
fi
exec "$@"
