#pragma once
// How the screen follows what the user asked the system for to read it: a high-contrast theme's
// colours in place of black and white, and a larger text. Pure; any thread.
#include <imgui.h>

#include <optional>

#include "platform/reading_preferences.h"

namespace zv::app {

// The two colours black and white become; every grey between becomes the mix between them at
// the same place, so the muted and pale tones keep their order.
struct ScreenColours {
    ImU32 ink = IM_COL32(0, 0, 0, 255);
    ImU32 paper = IM_COL32(255, 255, 255, 255);
    bool operator==(const ScreenColours&) const = default;
};

struct ReadingLook {
    std::optional<ScreenColours> colours;  // none: the screen's own black and white
    float text_scale = 1.0f;               // asked for; the window bounds it (window_fit.h)
};

// The system's high-contrast colours when its mode is on: its window text as ink and its window
// colour as paper. When the two stand too little apart to read (a contrast below 4.5 to 1), the
// screen's own palette instead, turned to white on black when the theme's window colour is dark.
// A text size below the normal one keeps the normal size.
ReadingLook reading_look(const platform::ReadingPreferences& preferences);

// The colour `drawn` (a grey of the screen's palette, with its opacity) becomes in `colours`.
ImU32 recoloured(ImU32 drawn, const ScreenColours& colours);

// Every vertex of `data` in `colours`, in place, just before it is rendered.
void recolour(ImDrawData& data, const ScreenColours& colours);

}  // namespace zv::app
