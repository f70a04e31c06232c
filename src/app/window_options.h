#pragma once
// What the window shell is asked for: title, sizes and icons. Sizes are logical points, which the
// shell multiplies by the monitor's content scale.
#include <functional>
#include <string>
#include <vector>

#include "app/reading_look.h"
#include "app/window_icon.h"

namespace zv::app {

inline constexpr const char* APP_NAME = "ZovezaVorarovero";

struct WindowOptions {
    std::string title;
    int width = 0;  // inner size at start
    int height = 0;
    int min_width = 0;  // no maximum
    int min_height = 0;
    std::vector<IconPicture> icons;  // one per size, smallest first
    // The look the user's system asks for, called once on the interface thread when the window
    // is made and before it is shown; empty: the screen's own.
    std::function<ReadingLook()> reading;
};

// The title "ZovezaVorarovero", 980 × 620 at start, at least 760 × 500, and the built icons.
WindowOptions window_options();

}  // namespace zv::app
