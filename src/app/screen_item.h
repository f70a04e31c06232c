#pragma once
// One record per control drawn, noted where the frame draws it: what a screen reader is told of
// it (its accessible node) and the words the window tests' item map gives its look. Interface
// thread.
#include <string>
#include <vector>

#include "platform/accessible_tree.h"
#include "ui/geometry.h"

namespace zv::app {

struct ScreenItem {
    platform::AccessNode access;
    std::string look;  // how it is drawn, for the map: "open", "cancel", "usable"; or empty
};

// The item's state on the map: its look, then "focused" when it has the focus.
std::string map_words(const ScreenItem& item);

platform::AccessBox access_box(const ui::Rect& box);

// A node of `role` named `name`, in `box`, belonging to `parent` (empty: the window).
platform::AccessNode access_node(std::string id, platform::AccessRole role, std::string name,
                                 const ui::Rect& box, std::uint32_t states,
                                 std::string parent = {});

// The tree a screen reader reads, from the items of one frame.
platform::AccessTree access_tree(const std::vector<ScreenItem>& items, bool window_active,
                                 float scale, int window_left, int window_top);

}  // namespace zv::app
