/*
 * Treats system text as UTF-8 and decodes it lossily.
 */
#include "platform/narrow_text.h"

#include "platform/utf8_text.h"

namespace zv::platform {

std::string utf8_from_system_text(std::string_view text) {
    return decode_utf8_lossy(text);
}

}  // namespace zv::platform
