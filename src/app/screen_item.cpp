/*
 * Turns screen items into the nodes and tree that the platform's accessibility types describe, and
 * into short words for their look and focus. The tree holds copies of the nodes, so it stays valid
 * when the items change.
 */
#include "app/screen_item.h"

#include <utility>

namespace zv::app {

// A focused item with an empty look gives just "focused", without a leading space.
std::string map_words(const ScreenItem& item) {
    if (!item.access.has(platform::Focused))
        return item.look;
    return item.look.empty() ? std::string("focused") : item.look + " focused";
}

platform::AccessBox access_box(const ui::Rect& box) {
    return {box.left, box.top, box.width(), box.height()};
}

platform::AccessNode access_node(std::string id, platform::AccessRole role, std::string name,
                                 const ui::Rect& box, std::uint32_t states, std::string parent) {
    platform::AccessNode node;
    node.id = std::move(id);
    node.parent = std::move(parent);
    node.role = role;
    node.name = std::move(name);
    node.states = states;
    node.box = access_box(box);
    return node;
}

// Node order follows item order. Neither the scale nor the window's corner is applied to the
// boxes; both travel beside them in the tree.
platform::AccessTree access_tree(const std::vector<ScreenItem>& items, bool window_active,
                                 float scale, int window_left, int window_top) {
    platform::AccessTree tree;
    tree.window_name = "ZovezaVorarovero";
    tree.window_active = window_active;
    tree.scale = scale;
    tree.window_left = window_left;
    tree.window_top = window_top;
    tree.nodes.reserve(items.size());
    for (const ScreenItem& item : items)
        tree.nodes.push_back(item.access);
    return tree;
}

}  // namespace zv::app
