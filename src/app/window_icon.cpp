/*
 * Pairs each listed size with the pixels icon_image draws for it, in list order.
 */
#include "app/window_icon.h"

#include "app/icon_images.h"

namespace zv::app {

std::vector<IconPicture> build_icons() {
    std::vector<IconPicture> icons;
    for (const int size : WINDOW_ICON_SIZES)
        icons.push_back({size, size, icon_image(size)});
    return icons;
}

}  // namespace zv::app
