// The input of a conversion: a file or standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace batch {

/// An open input: the named file, or standard input for "-".
class InputFile {
 public:
  /// Throws InputError when the file cannot be opened.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  /// Reads up to `buffer.size()` bytes; 0 at the end. Throws InputError on
  /// a read error.
  std::size_t Read(std::span<char> buffer);

  /// The size in bytes of a regular file, for the progress bar.
  std::optional<std::uint64_t> size() const { return size_; }

 private:
  std::string name_;
  int fd_;
  bool owned_;
  std::optional<std::uint64_t> size_;
};

}  // namespace batch
