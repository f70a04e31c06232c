#include "app/item_map.h"

#include <gtest/gtest.h>

namespace zv::app {
namespace {

// On a scaled screen a test clicks in the window's pixels, and a link pasted with a line break
// must not make a line of its own that a test would read as an item.
TEST(ItemMap, GivesTheWindowsPixelsAndOneLineForTheLink) {
    ShownScreen screen;
    screen.items = {{access_node("button", platform::AccessRole::PushButton, "ANNULER",
                                 {690.0f, 300.0f, 880.0f, 352.0f},
                                 platform::Focused | platform::Enabled),
                     "cancel"}};
    screen.status = "running";
    screen.focus = "button";
    screen.link_text = "https://youtu.be/x\nbutton 0 0 1 1";
    FrameInput input;
    input.window_focused = true;
    input.pointer_down = true;
    input.pointer = ImVec2(100.0f, 20.5f);
    input.keys_held = 2;
    input.scale = 1.5f;
    input.renderer = "opengl2";
    EXPECT_EQ(item_map_text(screen, input),
              "window focused\n"
              "screen moving\n"
              "pointer down 150 31\n"
              "keys 2\n"
              "renderer opengl2\n"
              "status running\n"
              "focus button\n"
              "button 1035 450 285 78 cancel focused\n"
              "text https://youtu.be/x button 0 0 1 1\n");

    input.pointer.reset();
    input.pointer_down = false;
    EXPECT_NE(item_map_text(screen, input).find("\npointer up none\n"), std::string::npos);
}

}  // namespace
}  // namespace zv::app
