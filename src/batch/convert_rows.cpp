#include "kcoord/batch/convert_rows.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kcoord::batch {
namespace {

// How long a converter waits awake for the reader's lock before it sleeps:
// several times the 6 microseconds the lock is held for a batch, and short
// enough that on a machine with more threads than CPUs little time is spun
// away.
constexpr std::chrono::microseconds kReaderSpin{50};

// Tells the processor that this thread waits in a loop.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Batches of each converter. One converter may fall behind the others (be
// preempted on a busy machine, or given slower rows) by this many batches'
// time, less one, before they wait for it: the writer cannot pass its batch,
// and their own batches fill up behind it.
constexpr std::size_t kBatchesPerJob = 8;

// Makes the converter of one thread; called on that thread.
using ConverterMaker = std::function<std::unique_ptr<RowConverter>()>;

void ConvertOnThisThread(csv::CsvReader& reader, const ConverterMaker& make_converter, const BatchWriter& write) {
  const std::unique_ptr<RowConverter> converter = make_converter();
  Batch batch;
  while (FillBatch(reader, batch)) {
    ConvertBatch(*converter, batch);
    write(batch);
  }
}

// Converters that each take the reader in turn, take the next rows as the
// input holds them, let the reader go, parse them into a batch of their own
// and convert it; the writer,
// the calling thread, takes the batches in input order and gives each back
// to its converter. A batch so crosses threads once, from its converter to
// the writer, its rows are read and converted where they stay in the cache,
// and each wait has one thread to wake: the writer waits for the one batch it
// writes next, a converter for one of its own batches to come back; the
// converters that want the reader wait for its lock.
class ConverterPool {
 public:
  ConverterPool(csv::CsvReader& reader, const ConverterMaker& make_converter, unsigned jobs)
      : reader_(reader), make_converter_(make_converter), in_flight_(MaxBatchesHeld(jobs)) {
    for (unsigned i = 0; i < jobs; ++i) jobs_.push_back(std::make_unique<Job>());
  }

  void Run(const BatchWriter& write) {
    std::vector<std::thread> threads;
    for (const std::unique_ptr<Job>& job : jobs_) threads.emplace_back([this, &job] { Convert(*job); });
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
  static constexpr std::uint64_t kNone = UINT64_MAX;

  // One converting thread: its batches, those the writer has given back,
  // where it waits for one, and the rows it takes before it parses them.
  struct Job {
    std::vector<Batch> batches{kBatchesPerJob};
    csv::RawRecords rows;
    std::vector<Batch*> free;
    std::condition_variable returned;
    bool waiting = false;
    Job() {
      for (Batch& batch : batches) free.push_back(&batch);
    }
  };

  // A batch read and not yet written: batch `sequence` is in_flight_[sequence
  // % size]. No more are in flight than the jobs have batches, so an entry is
  // written again only after the writer is done with it.
  struct InFlight {
    std::uint64_t sequence = kNone;
    Batch* batch = nullptr;
    Job* job = nullptr;
    bool converted = false;
  };

  void Stop() {
    const std::lock_guard lock(mutex_);
    StopLocked();
  }

  void StopLocked() {
    stopping_ = true;
    converted_.notify_all();
    for (const std::unique_ptr<Job>& job : jobs_) job->returned.notify_all();
  }

  // One of `job`'s batches, once the writer has given one back; null when
  // the run stops.
  Batch* TakeFreeBatch(Job& job) {
    std::unique_lock lock(mutex_);
    job.waiting = true;
    job.returned.wait(lock, [&] { return stopping_ || !job.free.empty(); });
    job.waiting = false;
    if (stopping_) return nullptr;
    Batch* batch = job.free.back();
    job.free.pop_back();
    return batch;
  }

  // The reader's lock. Another converter holds it for the 6 microseconds or
  // so a batch's rows take to pass (and a read now and then): waiting for it
  // awake, up to kReaderSpin, spares the sleep and the wake-up. Measured
  // with the lock held that briefly: the same on a quiet machine as waiting
  // asleep, and at 15 jobs on 15 busy cores 6 % less time (interleaved runs,
  // 5M grid rows, 8 busy loops beside).
  std::unique_lock<std::mutex> LockReader() {
    const auto give_up = std::chrono::steady_clock::now() + kReaderSpin;
    for (unsigned spin = 0;; ++spin) {
      std::unique_lock lock(reader_mutex_, std::try_to_lock);
      if (lock.owns_lock()) return lock;
      if (spin % 64 == 63 && std::chrono::steady_clock::now() > give_up) break;
      CpuRelax();
    }
    return std::unique_lock(reader_mutex_);
  }

  // Takes the next rows for `batch` and puts it in flight; returns its
  // sequence, or kNone when the input has ended or the run stops.
  std::uint64_t Read(Job& job, Batch& batch) {
    const std::unique_lock reading = LockReader();
    std::uint64_t sequence = 0;
    {
      const std::lock_guard lock(mutex_);
      if (stopping_ || input_done_) return kNone;
      sequence = next_sequence_;
    }
    bool filled = false;
    std::exception_ptr error;
    try {
      filled = TakeBatchRows(reader_, job.rows, batch);
    } catch (...) {
      error = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    if (!filled) {
      // The batch before is the last.
      reader_error_ = error;
      input_done_ = true;
      batches_ = sequence;
      if (writer_waits_for_ == sequence) converted_.notify_one();
      return kNone;
    }
    in_flight_[sequence % in_flight_.size()] = {sequence, &batch, &job, false};
    next_sequence_ = sequence + 1;
    return sequence;
  }

  void StopForConverterError(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    converter_error_ = std::move(error);
    StopLocked();
  }

  void Convert(Job& job) {
    std::unique_ptr<RowConverter> converter;
    try {
      converter = make_converter_();
    } catch (...) {
      StopForConverterError(std::current_exception());
      return;
    }
    for (;;) {
      Batch* const batch = TakeFreeBatch(job);
      if (batch == nullptr) return;
      const std::uint64_t sequence = Read(job, *batch);
      if (sequence == kNone) {
        const std::lock_guard lock(mutex_);
        job.free.push_back(batch);
        return;
      }
      try {
        ParseBatchRows(job.rows, *batch);
        ConvertBatch(*converter, *batch);
      } catch (...) {
        StopForConverterError(std::current_exception());
        return;
      }
      const std::lock_guard lock(mutex_);
      in_flight_[sequence % in_flight_.size()].converted = true;
      if (writer_waits_for_ == sequence) converted_.notify_one();
    }
  }

  void WriteInOrder(const BatchWriter& write) {
    for (std::uint64_t sequence = 0;; ++sequence) {
      InFlight& entry = in_flight_[sequence % in_flight_.size()];
      {
        std::unique_lock lock(mutex_);
        writer_waits_for_ = sequence;
        converted_.wait(lock, [&] {
          return stopping_ || (entry.sequence == sequence && entry.converted) || (input_done_ && sequence >= batches_);
        });
        writer_waits_for_ = kNone;
        if (stopping_ || entry.sequence != sequence || !entry.converted) return;
      }
      write(*entry.batch);
      const std::lock_guard lock(mutex_);
      entry.job->free.push_back(entry.batch);
      if (entry.job->waiting) entry.job->returned.notify_one();
      entry = {};
    }
  }

  csv::CsvReader& reader_;
  const ConverterMaker& make_converter_;
  std::vector<std::unique_ptr<Job>> jobs_;

  // Held by the converter that reads.
  std::mutex reader_mutex_;
  // Guards everything below and the jobs' free batches.
  std::mutex mutex_;
  std::vector<InFlight> in_flight_;
  std::condition_variable converted_;  // the writer's: its next batch is converted
  std::uint64_t next_sequence_ = 0;    // of the batch read next
  std::uint64_t batches_ = 0;          // how many there are, once input_done_
  std::uint64_t writer_waits_for_ = kNone;
  bool input_done_ = false;
  bool stopping_ = false;
  std::exception_ptr reader_error_;
  std::exception_ptr converter_error_;
};

void RunConverters(csv::CsvReader& reader, const ConverterMaker& make_converter, unsigned jobs, const BatchWriter& write) {
  if (jobs <= 1) {
    ConvertOnThisThread(reader, make_converter, write);
    return;
  }
  ConverterPool(reader, make_converter, jobs).Run(write);
}

}  // namespace

std::size_t MaxBatchesHeld(unsigned jobs) { return jobs <= 1 ? 1 : kBatchesPerJob * jobs; }

void ConvertRows(csv::CsvReader& reader, const ColumnBinding& binding, const Converter& converter, unsigned jobs,
                 const BatchWriter& write, const RowOptions& options) {
  RunConverters(reader, [&] { return std::make_unique<RowConverter>(binding, converter, options); }, jobs, write);
}

}  // namespace kcoord::batch
