#include "kcoord/io/signal_cleanup.hpp"

#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

namespace kcoord::io {
namespace {

constexpr std::array<int, 3> kTerminationSignals{SIGINT, SIGTERM, SIGHUP};

// The handler may run on any thread at any moment, so it reads only these:
// a slot's path is written before the slot is marked held, and a handler
// reads it only once it sees the mark.
enum SlotState : int { kFree, kFilling, kHeld };
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

std::array<Slot, RemovedOnSignal::kSlots> slots;

// unlink and _exit are async-signal-safe; nothing else is called.
extern "C" void RemoveFilesAndExit(int signal) {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kHeld) ::unlink(slot.path);
  }
  ::_exit(128 + signal);
}

}  // namespace

void RemoveFilesOnTerminationSignals() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = RemoveFilesAndExit;
  sigemptyset(&action.sa_mask);
  for (const int signal : kTerminationSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kTerminationSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void RemovedOnSignal::Hold(const std::string& path) {
  Release();
  if (path.size() >= PATH_MAX) return;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].state.store(kHeld, std::memory_order_release);
    slot_ = i;
    return;
  }
}

void RemovedOnSignal::Release() {
  if (slot_ == kNoSlot) return;
  slots[slot_].state.store(kFree, std::memory_order_release);
  slot_ = kNoSlot;
}

}  // namespace kcoord::io
