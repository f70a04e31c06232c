/*
 * Stands between GLFW's key and character callbacks and the ones installed before it, holding
 * events until a frame can take them. Incoming keys go through take_key_event, which adds the
 * presses that went missing; hand_on then cuts a run off the front with keys_for_one_frame and
 * replays it through the saved callbacks. The static callbacks find the queue through one
 * file-level pointer. The destructor still uses the window, so the queue must be destroyed before
 * it.
 */
#include "app/key_queue.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <vector>

namespace zv::app {
namespace {

// GLFW's callbacks carry no data of ours (the window's user pointer is the shell's).
KeyQueue* installed = nullptr;

// GLFW numbers the eight modifier keys consecutively, from left Shift to right Super, so one range
// test covers them.
bool is_modifier(int key) {
    return key >= GLFW_KEY_LEFT_SHIFT && key <= GLFW_KEY_RIGHT_SUPER;
}

// Events that change nothing the toolkit reads: repeats (it makes its own from the time a key is
// held) and keys GLFW cannot name.
bool is_free(const KeyEvent& event) {
    return event.kind == KeyEvent::Kind::Key &&
           (event.action == GLFW_REPEAT || event.key == GLFW_KEY_UNKNOWN);
}

// A press that does something by itself, as opposed to one that types or holds a modifier.
bool acts(const KeyEvent& event) {
    if (event.kind != KeyEvent::Kind::Key || event.action != GLFW_PRESS || is_free(event) ||
        is_modifier(event.key))
        return false;
    // Space lies just outside this range and so counts as acting. Shift is missing from the mask
    // below because Shift with a letter still only types.
    const bool typing_key = event.key > GLFW_KEY_SPACE && event.key <= GLFW_KEY_WORLD_2;
    return !typing_key || (event.mods & (GLFW_MOD_CONTROL | GLFW_MOD_ALT | GLFW_MOD_SUPER)) != 0;
}

bool holds(const std::vector<int>& held, int key) {
    return std::find(held.begin(), held.end(), key) != held.end();
}

}  // namespace

void take_key_event(const KeyEvent& event, std::vector<int>& held, std::vector<KeyEvent>& queued) {
    if (event.kind == KeyEvent::Kind::Key && !is_free(event)) {
        static constexpr struct {
            int bit, left, right;
        } kModifiers[] = {
            {GLFW_MOD_CONTROL, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL},
            {GLFW_MOD_SHIFT, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT},
            {GLFW_MOD_ALT, GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT},
            {GLFW_MOD_SUPER, GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER},
        };
        for (const auto& m : kModifiers) {
            // A modifier's own event is left out here: its missing press is handled by the release
            // test below. Otherwise the release of an unseen right Ctrl whose bit is still set
            // would add a left Ctrl press that it does not let go.
            if ((event.mods & m.bit) != 0 && event.key != m.left && event.key != m.right &&
                !holds(held, m.left) && !holds(held, m.right)) {
                queued.push_back({KeyEvent::Kind::Key, m.left, 0, GLFW_PRESS, event.mods, 0});
                held.push_back(m.left);
            }
        }
        // Comes after the modifiers so that a shortcut reads in order: with nothing held, a lone V
        // release carrying the Ctrl bit queues left Ctrl press, V press, V release.
        if (event.action == GLFW_RELEASE && !holds(held, event.key))
            queued.push_back({KeyEvent::Kind::Key, event.key, event.scancode, GLFW_PRESS,
                              event.mods, 0});
        if (event.action == GLFW_RELEASE)
            std::erase(held, event.key);
        else if (!holds(held, event.key))
            held.push_back(event.key);
    }
    queued.push_back(event);
}

std::size_t keys_for_one_frame(std::span<const KeyEvent> queued) {
    std::vector<int> keys;  // the keys this frame's run has events of
    bool acted = false;
    std::size_t taken = 0;
    for (const KeyEvent& event : queued) {
        const bool keyed = event.kind == KeyEvent::Kind::Key && !is_free(event);
        // The first event is always taken, so a queue that is not empty keeps draining. For Ctrl
        // press, V press, V release the run is 2, as V acted; for A press, A release it is 1, as A
        // is already in `keys`.
        if (taken > 0 && !is_free(event) &&
            (acted || (keyed && std::find(keys.begin(), keys.end(), event.key) != keys.end())))
            break;
        if (keyed)
            keys.push_back(event.key);
        acted = acted || acts(event);
        ++taken;
    }
    return taken;
}

KeyQueue::KeyQueue(GLFWwindow* window) : window_(window) {
    installed = this;
    // GLFW returns the callback it replaces, or null if there was none; hand_on needs it to pass
    // events on, and the destructor to put it back.
    key_callback_ = glfwSetKeyCallback(window, &KeyQueue::on_key);
    character_callback_ = glfwSetCharCallback(window, &KeyQueue::on_character);
}

KeyQueue::~KeyQueue() {
    glfwSetKeyCallback(window_, key_callback_);
    glfwSetCharCallback(window_, character_callback_);
    installed = nullptr;
}

void KeyQueue::hand_on() {
    const auto end = queued_.begin() + static_cast<std::ptrdiff_t>(keys_for_one_frame(queued_));
    // The run is copied and removed before the first callback is called, so an event queued during
    // the replay cannot disturb this loop and waits for a later frame.
    const std::vector<KeyEvent> frame(queued_.begin(), end);
    queued_.erase(queued_.begin(), end);
    for (const KeyEvent& event : frame) {
        if (event.kind == KeyEvent::Kind::Key) {
            if (key_callback_ != nullptr)
                key_callback_(window_, event.key, event.scancode, event.action, event.mods);
        } else if (character_callback_ != nullptr) {
            character_callback_(window_, event.character);
        }
    }
}

void KeyQueue::on_key(GLFWwindow* /*window*/, int key, int scancode, int action, int mods) {
    if (installed != nullptr)
        take_key_event({KeyEvent::Kind::Key, key, scancode, action, mods, 0}, installed->held_,
                       installed->queued_);
}

void KeyQueue::on_character(GLFWwindow* /*window*/, unsigned int character) {
    if (installed != nullptr)
        installed->queued_.push_back({KeyEvent::Kind::Character, 0, 0, 0, 0, character});
}

}  // namespace zv::app
