#include "platform/fallback_font.h"

namespace zv::platform {

// GNU Unifont, a pixel font of the whole Basic Multilingual Plane, from Debian's fonts-unifont
// (the package depends on it). Read only when a text needs it, so the program does not carry
// its 5 MB.
std::vector<std::filesystem::path> fallback_font_paths() {
    return {"/usr/share/fonts/opentype/unifont/unifont.otf"};
}

}  // namespace zv::platform
