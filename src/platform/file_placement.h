#pragma once
// Putting a finished file into the user's folder without ever touching a file that is already
// there: a rename that refuses an existing name, and a copy into a file of its own for when the
// two folders lie on different volumes.
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace zv::platform {

enum class RenameResult {
    Renamed,
    NameTaken,    // something of that name exists; neither entry was touched
    OtherVolume,  // the target lies on another volume: nothing was touched, copy instead
    Failed,       // `error` says why; neither entry was touched
};

struct Renaming {
    RenameResult result = RenameResult::Failed;
    std::string error;       // the operating system's text when Failed
    std::error_code code{};  // and its number (platform/system_failure.h)
};

// Any thread. Renames `source` to `target` unless an entry named `target` exists (compared as
// the file system compares names, so without regard to case where it ignores case). Between
// programs racing for one name, exactly one wins.
Renaming rename_without_replacing(const std::filesystem::path& source,
                                  const std::filesystem::path& target);

enum class CopyResult { Copied, Cancelled, DiskFull, Failed };

struct Copying {
    CopyResult result = CopyResult::Failed;
    std::string error;       // the operating system's text when DiskFull or Failed
    std::error_code code{};  // and its number (platform/system_failure.h)
};

// Any thread. Copies the file `source` into a new file `target`, which it creates (it never
// opens an existing one: then the result is Failed), and flushes it to the disk before it
// returns Copied. `cancelled` is asked between blocks. On any other result `target` has been
// removed again; `source` is never changed.
Copying copy_to_new_file(const std::filesystem::path& source, const std::filesystem::path& target,
                         const std::function<bool()>& cancelled);

// Any thread. Renames `source` (a file or a folder) to `target`, replacing a file of that name,
// as std::filesystem::rename does, but with the system's own error number: the C++ library of
// the Windows build reports a sharing violation as a plain EIO ("Input/output error").
std::error_code rename_replacing(const std::filesystem::path& source,
                                 const std::filesystem::path& target);

// Any thread. True when both existing paths lie on one volume, so that a file full of one is
// also the other's; false when either cannot be asked.
bool on_same_volume(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace zv::platform
