// Keys that come quicker than the frames reach the toolkit all the same, in their order: each
// frame takes the longest run of them that the toolkit can tell apart.
#include "app/key_queue.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zv::app {
namespace {

KeyEvent press(int key, int mods = 0) {
    return {KeyEvent::Kind::Key, key, 0, GLFW_PRESS, mods, 0};
}
KeyEvent release(int key, int mods = 0) {
    return {KeyEvent::Kind::Key, key, 0, GLFW_RELEASE, mods, 0};
}
KeyEvent repeat(int key) {
    return {KeyEvent::Kind::Key, key, 0, GLFW_REPEAT, 0, 0};
}
KeyEvent typed(char c) {
    return {KeyEvent::Kind::Character, 0, 0, 0, 0, static_cast<unsigned char>(c)};
}

// How many events each frame takes until all are handed on.
std::vector<std::size_t> frames_for(const std::vector<KeyEvent>& events) {
    std::vector<std::size_t> frames;
    std::span<const KeyEvent> left(events);
    while (!left.empty()) {
        const std::size_t taken = keys_for_one_frame(left);
        if (taken == 0)
            break;  // would never end
        frames.push_back(taken);
        left = left.subspan(taken);
    }
    return frames;
}

TEST(KeyQueue, EachFrameTakesWhatTheToolkitCanTellApart) {
    constexpr int CTRL = GLFW_MOD_CONTROL;
    struct Case {
        const char* name;
        std::vector<KeyEvent> events;
        std::vector<std::size_t> frames;
    };
    const Case cases[] = {
        // The press is seen held in one frame, the release in the next.
        {"Ctrl+V tapped within a frame",
         {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_V, CTRL), release(GLFW_KEY_V, CTRL),
          release(GLFW_KEY_LEFT_CONTROL)},
         {2, 2}},
        // The field acts on one shortcut a frame.
        {"Ctrl+A then Ctrl+V",
         {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_A, CTRL), release(GLFW_KEY_A, CTRL),
          press(GLFW_KEY_V, CTRL), release(GLFW_KEY_V, CTRL), release(GLFW_KEY_LEFT_CONTROL)},
         {2, 2, 2}},
        // The field takes a frame's characters before its keys: what is typed after a
        // shortcut waits for the next frame.
        {"Ctrl+A then x",
         {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_A, CTRL), release(GLFW_KEY_A, CTRL),
          release(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_X), typed('x'), release(GLFW_KEY_X)},
         {2, 4, 1}},
        {"typing ab",
         {press(GLFW_KEY_A), typed('a'), release(GLFW_KEY_A), press(GLFW_KEY_B), typed('b'),
          release(GLFW_KEY_B)},
         {2, 3, 1}},
        {"a capital",
         {press(GLFW_KEY_LEFT_SHIFT), press(GLFW_KEY_A, GLFW_MOD_SHIFT), typed('A'),
          release(GLFW_KEY_A, GLFW_MOD_SHIFT), release(GLFW_KEY_LEFT_SHIFT)},
         {3, 2}},
        {"text then Enter",
         {typed('h'), typed('i'), press(GLFW_KEY_ENTER), release(GLFW_KEY_ENTER)},
         {3, 1}},
        {"Enter then text", {press(GLFW_KEY_ENTER), typed('a'), typed('b')}, {1, 2}},
        {"Tab then Space",
         {press(GLFW_KEY_TAB), release(GLFW_KEY_TAB), press(GLFW_KEY_SPACE), typed(' ')},
         {1, 2, 1}},
        // Repeats change nothing the toolkit reads.
        {"a held Backspace",
         {press(GLFW_KEY_BACKSPACE), repeat(GLFW_KEY_BACKSPACE), repeat(GLFW_KEY_BACKSPACE),
          release(GLFW_KEY_BACKSPACE)},
         {3, 1}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frames_for(c.events), c.frames) << c.name;
}

// What the queue holds after GLFW's reports, which miss a press that bears the same time as the
// key's last one.
TEST(KeyQueue, APressGlfwDroppedIsPutBackBeforeWhatShowsItMissing) {
    constexpr int CTRL = GLFW_MOD_CONTROL;
    struct Case {
        const char* name;
        std::vector<KeyEvent> reported;
        std::vector<KeyEvent> queued;
    };
    const Case cases[] = {
        {"nothing missing",
         {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_V, CTRL), release(GLFW_KEY_V, CTRL),
          release(GLFW_KEY_LEFT_CONTROL, CTRL)},
         {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_V, CTRL), release(GLFW_KEY_V, CTRL),
          release(GLFW_KEY_LEFT_CONTROL, CTRL)}},
        // Ctrl+A then Ctrl+V at once: the second press of Ctrl went missing.
        {"a second Ctrl",
         {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_A, CTRL),
          release(GLFW_KEY_LEFT_CONTROL, CTRL), release(GLFW_KEY_A), press(GLFW_KEY_V, CTRL),
          release(GLFW_KEY_LEFT_CONTROL, CTRL), release(GLFW_KEY_V)},
         {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_A, CTRL),
          release(GLFW_KEY_LEFT_CONTROL, CTRL), release(GLFW_KEY_A),
          press(GLFW_KEY_LEFT_CONTROL, CTRL), press(GLFW_KEY_V, CTRL),
          release(GLFW_KEY_LEFT_CONTROL, CTRL), release(GLFW_KEY_V)}},
        // Ctrl+V twice at once: the second press of V went missing.
        {"a second V",
         {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_V, CTRL), release(GLFW_KEY_V, CTRL),
          release(GLFW_KEY_V, CTRL)},
         {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_V, CTRL), release(GLFW_KEY_V, CTRL),
          press(GLFW_KEY_V, CTRL), release(GLFW_KEY_V, CTRL)}},
        {"characters pass", {typed('a')}, {typed('a')}},
    };
    const auto same = [](const KeyEvent& a, const KeyEvent& b) {
        return a.kind == b.kind && a.key == b.key && a.action == b.action &&
               a.character == b.character;
    };
    for (const Case& c : cases) {
        std::vector<int> held;
        std::vector<KeyEvent> queued;
        for (const KeyEvent& event : c.reported)
            take_key_event(event, held, queued);
        EXPECT_TRUE(std::equal(queued.begin(), queued.end(), c.queued.begin(), c.queued.end(),
                               same))
            << c.name << ": " << queued.size() << " events";
    }
}

}  // namespace
}  // namespace zv::app
