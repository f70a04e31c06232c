#pragma once
// The real program's window on a test's X server: finding it, grabbing and saving what it
// shows, closing it as a window manager would, and comparing what it shows with what the
// headless toolkit draws for the same state.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/headless_screen.h"
#include "support/virtual_display.h"

namespace zv::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

// What the program is started with on `display`: its own data and configuration folders and
// Mesa's software OpenGL. Under AddressSanitizer the leak check stays off for the windowed run:
// GLFW unloads the X and OpenGL libraries it opened before the check runs, so their leaks show
// up as "<unknown module>", which no suppression can name. Our own code is leak-checked by the
// headless frame tests.
Environment program_environment(const std::string& display, const std::filesystem::path& data_home,
                                const std::filesystem::path& config_home);

struct WindowInfo {
    unsigned long id = 0;
    int left = 0;  // on the screen
    int top = 0;
    int width = 0;
    int height = 0;
};

// The program's window as xwininfo finds it by its title, once it is shown.
std::optional<WindowInfo> find_window(const VirtualDisplay& display);

// What a screen grab of the window holds: 8-bit red, green, blue per pixel.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::string rgb;
    bool complete() const {
        return rgb.size() == static_cast<std::size_t>(width) * height * 3 && width > 0;
    }
    int value(int x, int y) const;  // the darkest channel; 255 outside the picture
};

Screenshot grab(const VirtualDisplay& display, const WindowInfo& window);
// The screenshot as a PNG file (parent folders made); false when it could not be written.
bool save_png(const Screenshot& shot, const std::filesystem::path& file);
// A PNG file as a screenshot; an incomplete one when it could not be read.
Screenshot load_png(const std::filesystem::path& file);

// Sends the window the close request a window manager sends; false without a connection.
bool close_window(const std::string& display_name, unsigned long window);

// Pixels of a picture, per logical pixel: 1 inked, 0 blank, -1 partly covered (not compared).
struct InkMask {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<int> cells;
    int inked() const;
};

// The smallest rectangle holding all these quads.
ui::Rect bounding_box(const std::vector<Quad>& quads);

// The mask of `area` (whole pixels) in which these glyph quads are drawn and the rest is blank.
InkMask glyph_mask(const HeadlessScreen& screen, const std::vector<Quad>& glyphs,
                   const ui::Rect& area);

// Pixels of the screenshot that differ from the mask drawn `scale` times larger; -1 for an
// incomplete screenshot.
int mismatches(const Screenshot& shot, const InkMask& mask, int scale = 1);

}  // namespace zv::test
