// Converting a stream of rows on one or more threads, in input order.
#pragma once

#include <cstddef>
#include <functional>

#include "kcoord/batch/batch.hpp"
#include "kcoord/batch/column_binding.hpp"
#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/crs/conversion_plan.hpp"

namespace kcoord::batch {

/// Receives the converted batches, in input order, on the calling thread.
using BatchWriter = std::function<void(const Batch&)>;

/// The most batches ConvertRows() holds at a time on `jobs` jobs, whatever
/// the length of the input.
std::size_t MaxBatchesHeld(unsigned jobs);

/// Converts every remaining row of `reader` and hands the batches to
/// `write` in input order. With `jobs` = 1 everything runs on the calling
/// thread; otherwise `jobs` threads each take a batch's rows in turn, parse
/// and convert them and hand the batch to the calling thread, which writes.
/// The output does not depend on `jobs`: every row converts as on a fresh
/// panel, and batches end at the same rows. An error of the reader (after
/// the batches before it are written), a converter or `write` is rethrown
/// here once every thread has stopped. Each thread's
/// RowConverter takes `options`.
void ConvertRows(csv::CsvReader& reader, const ColumnBinding& binding, conversion::CalculatorSystem from, conversion::CalculatorSystem to,
                 unsigned jobs, const BatchWriter& write, const RowOptions& options = {});

/// The same through `plan` (an EPSG CRS on either side): each converting
/// thread has its own PROJ objects, and PROJ's step runs once per batch.
/// Throws crs::CrsError when PROJ cannot build them.
void ConvertRows(csv::CsvReader& reader, const ColumnBinding& binding, const crs::ConversionPlan& plan, unsigned jobs,
                 const BatchWriter& write, const RowOptions& options = {});

}  // namespace kcoord::batch
