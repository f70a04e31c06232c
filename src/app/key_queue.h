#pragma once
// The window's keys handed to the toolkit a frame's worth at a time. This toolkit reads the
// keyboard as the keys held when a frame begins, so a key pressed and let go between two frames
// (a quick Ctrl+V, an auto-typing tool, a remote desktop) would never be seen pressed, and its
// field handles a frame's characters before its keys and only one shortcut a frame. The window's
// key and character events wait here instead and reach the toolkit in their order, each frame
// taking the longest run of them it can tell apart. Interface thread only.
#include <cstddef>
#include <span>
#include <vector>

struct GLFWwindow;

namespace zv::app {

struct KeyEvent {
    enum class Kind { Key, Character };
    Kind kind = Kind::Key;
    int key = 0;  // GLFW's key, scan code, action and modifiers, for a key
    int scancode = 0;
    int action = 0;
    int mods = 0;
    unsigned int character = 0;  // for a character
};

// How many of `queued` (oldest first) one frame can take so that the toolkit sees each of them:
// never two events of one key, and nothing after a press that does something by itself (a
// shortcut with Ctrl, Alt or Super, Enter, Tab, an arrow, Space...). Repeats, which the toolkit
// does not read, never end a frame's run. At least one while any is queued. Pure.
std::size_t keys_for_one_frame(std::span<const KeyEvent> queued);

// Adds a key event GLFW reported to `queued`, with `held` the keys down as reported so far
// (updated here). GLFW drops a press that bears the same time as the last press of that key (its
// guard against input methods' doubled events), which the quickest taps do: a release of a key
// not held, or an event whose modifiers say Ctrl, Shift, Alt or Super is down while none of those
// keys is held, first gets the press that went missing. Pure.
void take_key_event(const KeyEvent& event, std::vector<int>& held, std::vector<KeyEvent>& queued);

class KeyQueue {
  public:
    // Once, after the toolkit's backend and follow_typed_letters have installed their callbacks
    // on `window`: from then on its key and character events wait here. One queue per process.
    explicit KeyQueue(GLFWwindow* window);
    ~KeyQueue();
    KeyQueue(const KeyQueue&) = delete;
    KeyQueue& operator=(const KeyQueue&) = delete;

    // Before the toolkit's new frame: hands one frame's events on to the callbacks found.
    void hand_on();
    // Events still wait for a frame: the shell draws one soon, as for any input.
    bool waiting() const { return !queued_.empty(); }

  private:
    static void on_key(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void on_character(GLFWwindow* window, unsigned int character);

    GLFWwindow* window_;
    void (*key_callback_)(GLFWwindow*, int, int, int, int) = nullptr;
    void (*character_callback_)(GLFWwindow*, unsigned int) = nullptr;
    std::vector<KeyEvent> queued_;  // oldest first
    std::vector<int> held_;         // the keys down as GLFW reported them
};

}  // namespace zv::app
