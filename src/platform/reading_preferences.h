#pragma once
// What the user asked the system for to read the screen more easily: high contrast and a larger
// text. Plain values; the program decides how to draw with them.
#include <cstdint>
#include <optional>

namespace zv::platform {

// The two colours a high-contrast theme gives windows, as 0xRRGGBB.
struct ContrastColours {
    std::uint32_t text = 0x000000;
    std::uint32_t background = 0xFFFFFF;
    bool operator==(const ContrastColours&) const = default;
};

struct ReadingPreferences {
    std::optional<ContrastColours> high_contrast;  // none while the system's mode is off
    float text_scale = 1.0f;                       // the system's text size over its normal one
};

// Interface thread, before the window is made. Windows: the high-contrast mode with the
// window's and its text's system colours, and the accessibility text size (1 to 2.25). Linux:
// the desktop's text scaling factor from its settings (GNOME's interface settings); no
// high-contrast colours, the screen being black on white already. Whatever cannot be read is
// left at its default.
ReadingPreferences reading_preferences();

}  // namespace zv::platform
