#!/usr/bin/env python3
"""Fails when a source file of one layer includes a header of a layer above it.

The layers, from the bottom: messages (their translations), geodesy,
numtext, conversion, crs, face (the library face kcoord/kcoord.hpp), csv,
then io (files) and batch (rows through a conversion, and the ordered run
of batches) side by side, then cli and ui side by side.
A layer's files are everything under src/<layer>/; they may include
"kcoord/<layer>/..." of their own layer and of the layers below, and the
project's own "kcoord/<name>.hpp" (but the face's).
Prints one line per offending include (file:line: text) and exits 1.
"""
import pathlib
import re
import sys

BELOW = {
    "messages": set(),
    "geodesy": {"messages"},
    "numtext": {"messages", "geodesy"},
    "conversion": {"messages", "geodesy", "numtext"},
    "crs": {"messages", "geodesy", "numtext", "conversion"},
    "face": {"messages", "geodesy", "numtext", "conversion", "crs"},
    "csv": {"messages", "geodesy", "numtext", "conversion", "crs", "face"},
    "io": {"messages", "geodesy", "numtext", "conversion", "crs", "face", "csv"},
    "batch": {"messages", "geodesy", "numtext", "conversion", "crs", "face", "csv"},
    "cli": {"messages", "geodesy", "numtext", "conversion", "crs", "face", "csv", "io", "batch"},
    "ui": {"messages", "geodesy", "numtext", "conversion", "face"},
}
# The library face is the header of its layer, one folder up.
FACE_HEADER = "kcoord/kcoord.hpp"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def offences(src: pathlib.Path):
    for layer_dir in sorted(p for p in src.iterdir() if p.is_dir()):
        layer = layer_dir.name
        if layer not in BELOW:
            yield f"{layer_dir}: a folder that is no known layer; add it to {__file__}"
            continue
        allowed = BELOW[layer] | {layer}
        for path in sorted(layer_dir.rglob("*")):
            if path.suffix not in {".hpp", ".cpp", ".h", ".cc"}:
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                parts = target.split("/")
                if target == FACE_HEADER:
                    parts = ["kcoord", "face"]
                elif parts[0] == "kcoord" and len(parts) == 2:
                    continue  # of the whole project, such as the generated kcoord/version.hpp
                if parts[0] == "kcoord":
                    if parts[1] not in allowed:
                        yield f"{path}:{number}: {layer} includes the layer above it: {line.strip()}"
                elif "/" in target:
                    yield f"{path}:{number}: a project header outside kcoord/<layer>/: {line.strip()}"


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2] / "src")
    found = list(offences(src))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
