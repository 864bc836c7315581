#include "kcoord/batch/convert_rows.hpp"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace batch {
namespace {

// Makes the converter of one thread; called on that thread.
using ConverterMaker = std::function<std::unique_ptr<RowConverter>()>;

void ConvertOnThisThread(CsvReader& reader, const ConverterMaker& make_converter, const BatchWriter& write) {
  const std::unique_ptr<RowConverter> converter = make_converter();
  Batch batch;
  while (FillBatch(reader, batch)) {
    ConvertBatch(*converter, batch);
    write(batch);
  }
}

// A ring of batches: the reader fills free slots in order, converters take
// filled ones, and the writer hands them on in order and frees them. Batch n
// lives in slot n % size; a slot is refilled only after the writer is done
// with it, so order needs no further bookkeeping.
class BatchRing {
 public:
  BatchRing(CsvReader& reader, const ConverterMaker& make_converter, unsigned jobs)
      : reader_(reader), make_converter_(make_converter), slots_(2 * jobs + 2), jobs_(jobs) {}

  void Run(const BatchWriter& write) {
    std::vector<std::thread> threads;
    threads.emplace_back([this] { Read(); });
    for (unsigned i = 0; i < jobs_; ++i) threads.emplace_back([this] { Convert(); });
    std::exception_ptr write_error;
    try {
      WriteInOrder(write);
    } catch (...) {
      write_error = std::current_exception();
      Stop();
    }
    for (std::thread& thread : threads) thread.join();
    if (write_error) std::rethrow_exception(write_error);
    if (converter_error_) std::rethrow_exception(converter_error_);
    if (reader_error_) std::rethrow_exception(reader_error_);
  }

 private:
  enum class State { kFree, kFilled, kConverting, kConverted };
  struct Slot {
    Batch batch;
    State state = State::kFree;
  };

  Slot& SlotOf(std::uint64_t sequence) { return slots_[sequence % slots_.size()]; }

  void Stop() {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }

  void Read() {
    for (std::uint64_t sequence = 0;; ++sequence) {
      Slot& slot = SlotOf(sequence);
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || slot.state == State::kFree; });
        if (stopping_) return;
      }
      bool filled = false;
      std::exception_ptr error;
      try {
        filled = FillBatch(reader_, slot.batch);
      } catch (...) {
        error = std::current_exception();
      }
      const std::lock_guard lock(mutex_);
      if (filled) {
        slot.state = State::kFilled;
        filled_ = sequence + 1;
      } else {
        reader_error_ = error;
        input_done_ = true;
      }
      changed_.notify_all();
      if (!filled) return;
    }
  }

  void StopForConverterError(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    converter_error_ = std::move(error);
    stopping_ = true;
    changed_.notify_all();
  }

  void Convert() {
    std::unique_ptr<RowConverter> converter;
    try {
      converter = make_converter_();
    } catch (...) {
      StopForConverterError(std::current_exception());
      return;
    }
    for (;;) {
      Slot* slot = nullptr;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || taken_ < filled_ || input_done_; });
        if (stopping_ || taken_ == filled_) return;
        slot = &SlotOf(taken_++);
        slot->state = State::kConverting;
      }
      try {
        ConvertBatch(*converter, slot->batch);
      } catch (...) {
        StopForConverterError(std::current_exception());
        return;
      }
      const std::lock_guard lock(mutex_);
      slot->state = State::kConverted;
      changed_.notify_all();
    }
  }

  void WriteInOrder(const BatchWriter& write) {
    for (std::uint64_t sequence = 0;; ++sequence) {
      Slot& slot = SlotOf(sequence);
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
          return stopping_ || slot.state == State::kConverted || (input_done_ && sequence >= filled_);
        });
        if (stopping_ || slot.state != State::kConverted) return;
      }
      write(slot.batch);
      const std::lock_guard lock(mutex_);
      slot.state = State::kFree;
      changed_.notify_all();
    }
  }

  CsvReader& reader_;
  const ConverterMaker& make_converter_;
  std::vector<Slot> slots_;
  const unsigned jobs_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t filled_ = 0;  // batches filled by the reader
  std::uint64_t taken_ = 0;   // batches taken by converters
  bool input_done_ = false;
  bool stopping_ = false;
  std::exception_ptr reader_error_;
  std::exception_ptr converter_error_;
};

void RunConverters(CsvReader& reader, const ConverterMaker& make_converter, unsigned jobs, const BatchWriter& write) {
  if (jobs <= 1) {
    ConvertOnThisThread(reader, make_converter, write);
    return;
  }
  BatchRing(reader, make_converter, jobs).Run(write);
}

}  // namespace

void ConvertRows(CsvReader& reader, const ColumnBinding& binding, CoordinateSystem from, CoordinateSystem to,
                 unsigned jobs, const BatchWriter& write, const RowOptions& options) {
  RunConverters(reader, [&] { return std::make_unique<RowConverter>(binding, from, to, options); }, jobs, write);
}

void ConvertRows(CsvReader& reader, const ColumnBinding& binding, const crs::ConversionPlan& plan, unsigned jobs,
                 const BatchWriter& write, const RowOptions& options) {
  RunConverters(reader, [&] { return std::make_unique<RowConverter>(binding, plan, options); }, jobs, write);
}

}  // namespace batch
