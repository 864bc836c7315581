// Where the name of an output file leads.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace kcoord::io {

/// The permission bits and owners of a file that an output replaces.
struct FileOwnership {
  mode_t mode;  ///< the permission bits, setuid, setgid and sticky included
  uid_t owner;
  gid_t group;
};

/// What writing an output under a name means, found before any input is
/// read so that a name that cannot be written is refused at once.
struct OutputTarget {
  enum class Kind {
    /// One of the process's own open descriptors: "-" for standard output,
    /// or a name that leads to /proc/self/fd/N, as /dev/stdout and
    /// /dev/fd/N do. Written into directly, whatever is behind it (a file,
    /// a pipe, a terminal): neither reopened nor replaced.
    kDescriptor,
    /// An existing file that is not a regular one (a device, a FIFO):
    /// opened and written, as a file renamed over it would replace it.
    kOpened,
    /// A regular file, existing or new: replaced at once by the complete
    /// new file.
    kReplaced,
  };

  Kind kind;
  int descriptor = -1;  ///< kDescriptor
  /// kOpened and kReplaced: the file itself, every symbolic link of the
  /// name followed, so that a link keeps pointing where it did and the file
  /// it points to is replaced.
  std::string path;
  /// kReplaced: the file replaced, none for a new file.
  std::optional<FileOwnership> existing;
};

/// Follows `name`. Throws csv::OutputError, naming `name`, for an empty name, a
/// folder, a loop of symbolic links, a path that cannot be looked up, or an
/// own descriptor that is not open for writing. A missing folder is found
/// when the file is made beside its target.
OutputTarget ResolveOutputTarget(const std::string& name);

/// The folder that holds the file `path` names: "." for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace kcoord::io
