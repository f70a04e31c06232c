#pragma once
// The link field ready for the user's first keys: it takes the keyboard as soon as the row is
// open, and again when a job ends, with its text selected so that the next paste replaces it.
// What is typed or pasted before the field has the keyboard (during the intro) goes into the
// link all the same. Interface thread only, inside a frame.
#include <optional>
#include <string>

#include "ui/keyboard_focus.h"
#include "ui/link_field.h"

namespace zv::ui {

struct FieldRequest {
    bool take = false;  // the field must take the keyboard in this frame
    FieldCursor cursor = FieldCursor::Keep;
    bool paste_without_link = false;  // this frame's paste into no text held no link
};

class ReadyField {
  public:
    // Before the row is drawn. `revealed`: the row is open; `running`: a job runs in this
    // frame; `field_focused`: the field had the keyboard in the last frame. While the field waits
    // for the keyboard, the characters and the paste (Ctrl+V, Shift+Insert, as the field takes
    // it) of this frame are added to `url` here, and nothing else sees them.
    FieldRequest before_row(bool revealed, bool running, bool field_focused, std::string& url);

    // The user moved the focus (Tab): the field stops waiting for the keyboard.
    void let_go();

  private:
    // Whether a paste among them held no link.
    bool take_this_frames_keys(std::string& url);

    bool was_running_ = false;  // a job ran in the last frame
    bool waiting_ = true;       // the field should have the keyboard and does not have it yet
    FieldCursor cursor_ = FieldCursor::End;  // where the cursor goes once it has it
};

}  // namespace zv::ui
