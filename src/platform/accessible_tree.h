#pragma once
// The screen as a screen reader sees it: one record per control, with what it is (its role),
// what it is called, its states, its value and the one action a click would do. The program
// fills it from what each frame draws; each system's accessibility layer translates it
// (accessibility.h). Plain data, with no system's types in it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv::platform {

enum class AccessRole {
    Entry,        // an editable line of text
    ComboBox,     // a button that opens a list of choices
    MenuItem,     // one choice of that list
    PushButton,   // a button or a text action
    Panel,        // a group of the nodes under it
    ProgressBar,  // a fraction of work done
    Label,        // a text that is only read
};

// A node's states, as bits.
enum AccessState : std::uint32_t {
    Focused = 1u << 0,
    Focusable = 1u << 1,
    Enabled = 1u << 2,  // usable now; a control drawn muted is not
    Pressed = 1u << 3,
    Expandable = 1u << 4,
    Expanded = 1u << 5,
    Selected = 1u << 6,
    Selectable = 1u << 7,
    Editable = 1u << 8,
};

// A box in the window's logical pixels (the adapter multiplies by the window's scale).
struct AccessBox {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const AccessBox&) const = default;
};

struct AccessNode {
    std::string id;      // stable from frame to frame: "link", "format", "menu_MP3", ...
    std::string parent;  // the id of the node it belongs to; empty for the window itself
    AccessRole role = AccessRole::Label;
    std::string name;               // what a screen reader says first
    std::string description;        // what it says after, on request
    std::string text;               // an entry's contents
    std::optional<float> fraction;  // a progress bar's value, 0 to 1; none while unmeasured
    std::uint32_t states = 0;       // AccessState bits
    bool actionable = false;        // it has one action, which does what a click does
    AccessBox box;
    bool operator==(const AccessNode&) const = default;

    bool has(AccessState state) const { return (states & state) != 0; }
};

// The whole screen of one frame: the window and its nodes in screen order.
struct AccessTree {
    std::string window_name;
    bool window_active = false;  // the window has the keyboard
    int window_left = 0;         // the window's content on the screen, in screen pixels
    int window_top = 0;
    float scale = 1.0f;  // screen pixels per logical pixel
    std::vector<AccessNode> nodes;
    bool operator==(const AccessTree&) const = default;
};

// What a screen reader asked the program to do, taken by the interface thread at its next frame.
struct AccessRequest {
    enum class Kind { Press, SetText };
    Kind kind = Kind::Press;
    std::string id;    // the node
    std::string text;  // SetText: the entry's new contents
    bool operator==(const AccessRequest&) const = default;
};

}  // namespace zv::platform
