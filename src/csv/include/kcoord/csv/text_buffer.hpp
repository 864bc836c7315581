// A growing run of bytes written in place.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace kcoord::csv {

/// Bytes appended at the end, like a std::string, but grown without filling
/// the new room: a writer asks for room, writes into it through a pointer and
/// then sets the new size. Reused buffers (a batch's) stop growing, so their
/// writers never allocate. Every buffer keeps kSlack bytes past its capacity,
/// so that a reader of its last bytes may load whole eight-byte words.
class TextBuffer {
 public:
  static constexpr std::size_t kSlack = 16;

  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  // A buffer moved from is empty and holds no storage, as a new one.
  TextBuffer(TextBuffer&& other) noexcept
      : data_(std::move(other.data_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return data_.get(); }
  std::string_view view() const { return {data_.get(), size_}; }

  void clear() { size_ = 0; }

  /// Makes room for `count` more bytes and returns the end of the text,
  /// where they go; SetEnd() then takes them. The room made is always more
  /// than `count` bytes, so that the end is a valid pointer even for
  /// Reserve(0) on a buffer that holds no storage yet.
  char* Reserve(std::size_t count) {
    if (capacity_ - size_ <= count) Grow(count);
    return data_.get() + size_;
  }
  /// The end of the room Reserve() made.
  const char* room_end() const { return data_.get() + capacity_; }
  char* room_end() { return data_.get() + capacity_; }
  /// Takes the bytes written up to `end`, a position within the room.
  void SetEnd(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void Append(char c) {
    // Not through Reserve(1): the test of a full buffer is one compare
    // fewer, and the reader appends the bytes of quoted fields one by one.
    if (size_ == capacity_) Grow(1);
    data_[size_++] = c;
  }
  void Append(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(Reserve(text.size()), text.data(), text.size());
    size_ += text.size();
  }

 private:
  // Out of line: rare once the buffer has grown to its working size.
  [[gnu::noinline]] void Grow(std::size_t count) {
    std::size_t capacity = capacity_ < 256 ? 256 : capacity_;
    while (capacity - size_ <= count) capacity *= 2;
    std::unique_ptr<char[]> grown(new char[capacity + kSlack]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace kcoord::csv
