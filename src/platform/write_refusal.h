#pragma once
// What the user can do when the system refuses to let a file be written.
#include <string_view>

namespace zv::platform {

// Any thread; a constant. The step to take, in French capitals, as the second half of the
// message that says a write was refused. On Windows the likely cause is Windows Security's
// controlled folder access, which refuses programs it does not know whatever the folder's
// rights say; elsewhere it is the folder's rights.
extern const std::string_view WRITE_REFUSED_ADVICE;

}  // namespace zv::platform
