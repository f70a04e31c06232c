#pragma once
// A hook for the window tests: when ZV_ITEM_MAP names a file, the program keeps there what its
// screen shows, rewritten after each frame that changes it, so that a test finds the controls by
// name and waits for the program to have seen its input instead of guessing at pixels and delays.
// One line each:
//   window focused|unfocused      the window has the keyboard
//   screen still|moving           nothing on screen moves: the picture shown stays as it is
//   pointer down|up X Y           the left button and the pointer's place in the window, as the
//                                 last frame saw them; "none" for a place it did not know
//   keys N                        how many keys the last frame saw held
//   renderer opengl3|d3d11|opengl2  which of the toolkit's backends draws
//   status idle|running|cancelling|done|failed|cancelled
//   focus none|link|format|button|open|retry|change|error   the control Tab stands on
//   NAME LEFT TOP WIDTH HEIGHT [WORDS]   an item in the window's pixels, and its state, such
//                                        as "focused"; the items are the nodes of the screen's
//                                        accessible tree, under their ids
//   text LINK                     the link field's text, last
// Without the variable nothing is written.
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/announcer.h"
#include "app/screen_item.h"

namespace zv::app {

// What the screen shows beside its items, as of the last frame.
struct ShownScreen {
    std::vector<ScreenItem> items;
    std::string status;
    std::string focus;
    std::string link_text;
    JobView job;  // what the panel shows of the job, for the announcements
};

// What only the shell and the toolkit know of the same frame.
struct FrameInput {
    bool window_focused = false;
    bool still = false;
    bool pointer_down = false;
    std::optional<ImVec2> pointer;  // logical pixels
    int keys_held = 0;
    float scale = 1.0f;  // window pixels per logical pixel
    ImVec2 window_place;  // the window's content on the screen, in screen pixels
    std::string renderer;  // the backend that draws: "opengl3", "d3d11", "opengl2"
};

// The map's whole text.
std::string item_map_text(const ShownScreen& screen, const FrameInput& input);

class ItemMap {
  public:
    // Reads ZV_ITEM_MAP once.
    static ItemMap from_environment();
    bool wanted() const { return !path_.empty(); }
    // Replaces the file when `text` differs from what it holds, through a file beside it, so a
    // reader never sees half a map.
    void write(const std::string& text);

  private:
    std::string path_;
    std::string written_;
};

}  // namespace zv::app
