#include "platform/sub_buffer_copy.h"

namespace zv::platform {

// WGL has no copy of a part of the back buffer; the window swaps whole frames.
std::unique_ptr<SubBufferCopy> SubBufferCopy::for_current_context() {
    return nullptr;
}

}  // namespace zv::platform
