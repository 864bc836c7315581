// The text of kcoord --list.
#pragma once

#include <cstdio>

namespace kcoord::cli {

/// Prints the ellipsoids and systems with their parameters, the PROJ
/// definition of every ELLIPSOID:SYSTEM pair and of the datum shifts, and
/// the nearest EPSG codes with how they differ.
void PrintSystemList(std::FILE* out);

}  // namespace kcoord::cli
