#pragma once
// Keyboard use of the screen: Tab and Shift+Tab move a focus through the controls in screen
// order, Space and Enter activate the focused one as a click would. The focus is the
// application's state; each control draws it as a 2-pixel frame inside its box.
#include <imgui.h>

namespace zv::ui {

// In screen order: the row left to right, then the panel's error line and action (the
// open-folder action of a finished job, or the retry with cookies under an error line), then
// the folder line's.
enum class Focus { None, Link, Format, Button, Open, Retry, Change, Error };

// What the focus asks of the link field, which keeps the toolkit's own keyboard focus.
enum class FieldFocus { Keep, Take, Drop };

// Which controls take the focus in this frame.
struct FocusTargets {
    bool link = false;
    bool format = false;
    bool button = false;
    bool open = false;
    bool change = false;
    bool retry = false;
    bool error = false;

    bool has(Focus focus) const;
};

// The target after `current` (before it when `backwards`) among those present, wrapping round;
// from None or from a target that is gone, the first (or the last). None when none is present.
Focus next_focus(Focus current, const FocusTargets& present, bool backwards);

// The keys of this frame that the focus answers. Interface thread, inside a frame.
struct FocusKeys {
    bool tab = false;
    bool backwards = false;  // Shift was held with the Tab
    bool activate = false;   // Space or Enter
};
FocusKeys read_focus_keys();

}  // namespace zv::ui
