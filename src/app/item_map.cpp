/*
 * Builds a plain text description of one frame and keeps a file in step with it. item_map_text
 * formats the screen and input state in a fixed line order, converting logical coordinates to
 * window pixels. ItemMap::write then compares the text with the last one it stored and replaces
 * the file only on a difference.
 */
#include "app/item_map.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file_io.h"

namespace zv::app {

namespace {

// Each value is rounded on its own, so edges can drift by a pixel: at scale 1.5, left 1 and width
// 1 become 2 and 2, ending at 4, while the edge at 2 maps to 3.
int pixels(float logical, float scale) { return static_cast<int>(std::lround(logical * scale)); }

}  // namespace

std::string item_map_text(const ShownScreen& screen, const FrameInput& input) {
    std::string text;
    const auto line = [&text](const std::string& words) { text += words + '\n'; };
    line(std::string("window ") + (input.window_focused ? "focused" : "unfocused"));
    line(std::string("screen ") + (input.still ? "still" : "moving"));
    line(std::string("pointer ") + (input.pointer_down ? "down " : "up ") +
         (input.pointer ? std::to_string(pixels(input.pointer->x, input.scale)) + ' ' +
                              std::to_string(pixels(input.pointer->y, input.scale))
                        : std::string("none")));
    line("keys " + std::to_string(input.keys_held));
    line("renderer " + input.renderer);
    line("status " + screen.status);
    line("focus " + screen.focus);
    for (const ScreenItem& item : screen.items) {
        const platform::AccessBox& box = item.access.box;
        std::string words = item.access.id + ' ' + std::to_string(pixels(box.left, input.scale)) +
                            ' ' + std::to_string(pixels(box.top, input.scale)) + ' ' +
                            std::to_string(pixels(box.width, input.scale)) + ' ' +
                            std::to_string(pixels(box.height, input.scale));
        // The state is appended only when there is one, so a line without it has no trailing
        // space.
        if (const std::string state = map_words(item); !state.empty())
            words += ' ' + state;
        line(words);
    }
    // The field holds one line; a pasted line break must not start a line of the map.
    std::string link = screen.link_text;
    for (char& c : link) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    line("text " + link);
    return text;
}

ItemMap ItemMap::from_environment() {
    ItemMap map;
    if (const char* path = std::getenv("ZV_ITEM_MAP"); path != nullptr)
        map.path_ = path;
    return map;
}

// An empty path_ means the hook is off.
void ItemMap::write(const std::string& text) {
    if (path_.empty() || text == written_)
        return;
    const std::filesystem::path target(path_);
    // Staying in the target's directory keeps the rename within one file system.
    std::filesystem::path beside = target;
    beside += ".new";
    if (!platform::write_whole_file(beside, text))
        return;
    std::error_code error;
    std::filesystem::rename(beside, target, error);
    // Remembered only after the rename succeeded, so after a failure the same text is tried again
    // at the next call.
    if (!error)
        written_ = text;
}

}  // namespace zv::app
