#include "platform/write_guard.h"

namespace zv::platform {

// A constant initialiser: set before any code runs, whatever the order of the files.
extern const WriteGuard WRITE_GUARD = WriteGuard::FolderRights;

}  // namespace zv::platform
