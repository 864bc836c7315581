// The input of a conversion: a file or standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kcoord::io {

/// An open input: the named file, or standard input for "-".
class InputFile {
 public:
  /// Throws csv::InputError when the file cannot be opened.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  /// Reads up to `buffer.size()` bytes; 0 at the end. Throws csv::InputError
  /// on a read error, and at the end of a regular file that is shorter than
  /// size() when it was opened.
  std::size_t Read(std::span<char> buffer);

  /// The file's name, or "standard input", as messages name it.
  const std::string& name() const { return name_; }

  /// The size in bytes of a regular file when it was opened, for the
  /// progress bar.
  std::optional<std::uint64_t> size() const { return size_; }

  /// Whether a read may wait for a writer: a pipe, a terminal or a socket,
  /// whose rows are answered as they come (csv::CsvReader::ReturnBeforeWaiting).
  bool may_wait() const { return may_wait_; }

  /// Whether a read would return at once, with bytes or at the end.
  bool ReadIsReady() const;

 private:
  std::string name_;
  int fd_;
  bool owned_;
  std::optional<std::uint64_t> size_;
  std::uint64_t offset_ = 0;  ///< in a regular file, where the next read starts
  bool may_wait_ = false;
};

}  // namespace kcoord::io
