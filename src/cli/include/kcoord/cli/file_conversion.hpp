// Converting a CSV file of points.
#pragma once

#include <cstdio>
#include <string>

#include "kcoord/cli/conversion_sides.hpp"

namespace cli {

struct FileConversion {
  ConversionSides sides;
  std::string input = "-";   ///< a path, or "-" for standard input
  std::string output = "-";  ///< a path, or "-" for standard output
  unsigned jobs = 1;         ///< converting threads
};

/// Converts the CSV input row by row into the CSV output. Engine messages,
/// a count of failed rows, one warning line for the rows outside the area of
/// use of PROJ's operation and the progress bar go to `messages`. Returns 0
/// when every row converted, 1 when some failed (all rows are written);
/// throws batch::InputError or batch::OutputError when the input cannot be
/// read or the output not written, leaving no output file.
int ConvertFile(const FileConversion& conversion, std::FILE* messages);

}  // namespace cli
