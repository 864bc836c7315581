// A file replaced at once by a complete new one.
#pragma once

#include <optional>
#include <string>

#include "kcoord/io/output_target.hpp"
#include "kcoord/io/signal_cleanup.hpp"

namespace kcoord::io {

/// The new contents of the file `path`, written into a hidden temporary
/// file beside it, in the same folder so that the rename cannot cross file
/// systems. Until Commit(), `path` is untouched; a ReplacementFile destroyed
/// without Commit(), or a process ended by a signal that
/// RemoveFilesOnTerminationSignals() handles, removes the temporary file.
class ReplacementFile {
 public:
  /// Makes the temporary file. It gets the mode, owner and group of
  /// `existing`, where the process may set them (a group it cannot keep
  /// takes the group's permissions with it, so that no one reads the new
  /// file who could not read the old one); a new file gets the mode the
  /// umask gives any new file. Throws csv::OutputError when the temporary file
  /// cannot be made.
  ReplacementFile(std::string path, const std::optional<FileOwnership>& existing);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// The temporary file, open for writing.
  int descriptor() const { return fd_; }

  /// Flushes the file to the disk (fsync), renames it to `path` and flushes
  /// the folder, so that a crash after Commit() cannot lose the new name.
  /// Throws csv::OutputError; the temporary file is then removed unless the
  /// rename took place.
  void Commit();

 private:
  // Throws the message `english` about this file ({0}) with the reason of
  // the last failed call ({1}).
  [[noreturn]] void Failed(const char* english) const;

  std::string path_;
  std::string temporary_path_;  ///< empty once renamed
  int fd_ = -1;
  RemovedOnSignal removal_;
};

}  // namespace kcoord::io
