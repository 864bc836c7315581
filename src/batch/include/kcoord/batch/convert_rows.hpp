// Converting a stream of rows on one or more threads, in input order.
#pragma once

#include <cstddef>
#include <functional>

#include "kcoord/batch/batch.hpp"
#include "kcoord/batch/column_binding.hpp"
#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/batch/row_converter.hpp"
#include "kcoord/kcoord.hpp"

namespace kcoord::batch {

/// Receives the converted batches, in input order, on the calling thread.
using BatchWriter = std::function<void(const Batch&)>;

/// The most batches ConvertRows() holds at a time on `jobs` jobs, whatever
/// the length of the input.
std::size_t MaxBatchesHeld(unsigned jobs);

/// Converts every remaining row of `reader` through `converter` and hands
/// the batches to `write` in input order. With `jobs` = 1 everything runs on
/// the calling thread; otherwise `jobs` threads each take a batch's rows in
/// turn, parse and convert them (each with its own copy of `converter`:
/// through PROJ, PROJ objects of its own, and PROJ's step once a batch) and
/// hand the batch to the calling thread, which writes. The output does not
/// depend on `jobs`: every row converts as on a fresh panel, and batches end
/// at the same rows. An error of the reader (after the batches before it are
/// written), a converter or `write` is rethrown here once every thread has
/// stopped. Each thread's RowConverter takes `options`.
void ConvertRows(csv::CsvReader& reader, const ColumnBinding& binding, const Converter& converter, unsigned jobs,
                 const BatchWriter& write, const RowOptions& options = {});

}  // namespace kcoord::batch
