#include "app/window_icon.h"

#include "app/icon_rows.h"

namespace zv::app {

IconPicture build_icon() {
    constexpr int side = 64;
    constexpr int cell = side / ICON_CELLS;
    IconPicture icon{side, side, {}};
    icon.pixels.reserve(side * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::uint8_t value = ICON_ROWS[y / cell][x / cell] == '#' ? 255 : 0;
            icon.pixels.insert(icon.pixels.end(), {value, value, value, 255});
        }
    }
    return icon;
}

}  // namespace zv::app
