// The text of kcoord --list.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kcoord::cli {

/// A system --list names, with what it is.
struct ListedSystem {
  std::string name;         ///< "bessel:tm-central", "epsg:5186"
  std::string description;  ///< "Bessel 1841, Transverse Mercator, central belt"; an EPSG CRS's name in PROJ's database
};

/// The calculator's systems ELLIPSOID:SYSTEM, then the official Korean CRSs
/// of PROJ's database as epsg:CODE (none when PROJ cannot be loaded).
std::vector<ListedSystem> ListedSystems();

/// Prints the ellipsoids and systems with their parameters, the PROJ
/// definition of every ELLIPSOID:SYSTEM pair and of the datum shifts, and
/// the nearest EPSG codes with how they differ.
void PrintSystemList(std::FILE* out);

}  // namespace kcoord::cli
