#!/usr/bin/env bash
# Installs the Debian packages that are missing of tools/debian-packages.txt
# and tools/debian-packages-web.txt (the page and its browser tests), or of
# the lists given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$@")
if ((${#lists[@]} == 0)); then lists=("$here/debian-packages.txt" "$here/debian-packages-web.txt"); fi

missing=()
while read -r package; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done < <(cat "${lists[@]}")

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root=()
  if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
