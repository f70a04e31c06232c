/*
 * Observes the running program from outside, through command line tools and Xlib, and checks its
 * pixels against the headless toolkit. A window found by title supplies the id and size for a
 * grab; the glyph quads of a headless frame become a mask of inked, blank and undecided cells; the
 * two are then compared pixel by pixel. Failed grabs and loads are not reported by themselves but
 * show as an incomplete Screenshot, which the later steps test for.
 */
#include "support/gui/linux/program_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zv::test {

Environment program_environment(const std::string& display, const std::filesystem::path& data_home,
                                const std::filesystem::path& config_home) {
    // The option goes after the inherited ones because the last setting of a repeated option wins.
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {{"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"},
            {"DISPLAY", display},
            // The desktop's settings at their defaults, whatever the desktop running the tests
            // holds: its text size would change the window's.
            {"GSETTINGS_BACKEND", "memory"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},
            {"XDG_DATA_HOME", data_home.string()},
            {"XDG_CONFIG_HOME", config_home.string()}};
}

// A window that exists but is not yet mapped counts as not found, so a caller can poll this until
// the window is on the screen.
std::optional<WindowInfo> find_window(const VirtualDisplay& display) {
    const ToolRun run = display.run({"xwininfo", "-name", "ZovezaVorarovero"});
    if (run.status != 0)
        return std::nullopt;
    if (run.out.find("Map State: IsViewable") == std::string::npos)
        return std::nullopt;
    WindowInfo info;
    std::istringstream lines(run.out);
    // Returns whether the key was on the line, so the chain below stops at the first match. The
    // match is case-sensitive: "Width: " does not pick up the "Border width: " line.
    auto number_after = [](const std::string& line, const std::string& key, int& value) {
        const auto at = line.find(key);
        if (at != std::string::npos)
            value = std::stoi(line.substr(at + key.size()));
        return at != std::string::npos;
    };
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find("Window id: "); at != std::string::npos) {
            // The id is printed in hexadecimal, and base 16 accepts its "0x" prefix.
            info.id = std::stoul(line.substr(at + 11), nullptr, 16);
        } else if (number_after(line, "Absolute upper-left X: ", info.left) ||
                   number_after(line, "Absolute upper-left Y: ", info.top) ||
                   number_after(line, "Width: ", info.width) ||
                   number_after(line, "Height: ", info.height)) {
        }
    }
    return info;
}

// White outside the picture means that missing pixels pass as blank but fail where ink is
// expected.
int Screenshot::value(int x, int y) const {
    if (!complete() || x < 0 || y < 0 || x >= width || y >= height)
        return 255;
    // Rows follow one another without padding: in a picture 10 wide, pixel (2, 1) starts at byte
    // (1 * 10 + 2) * 3 = 36.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return std::min({static_cast<unsigned char>(rgb[at]), static_cast<unsigned char>(rgb[at + 1]),
                     static_cast<unsigned char>(rgb[at + 2])});
}

// The size comes from `window`, not from the grab, so a failed import or a window resized to
// another pixel count since then makes the result incomplete.
Screenshot grab(const VirtualDisplay& display, const WindowInfo& window) {
    const ToolRun run =
        display.run({"import", "-window", std::to_string(window.id), "-depth", "8", "rgb:-"});
    return {window.width, window.height, run.out};
}

bool save_png(const Screenshot& shot, const std::filesystem::path& file) {
    if (!shot.complete())
        return false;
    std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path raw = file.string() + ".rgb";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before convert opens it.
    std::ofstream(raw, std::ios::binary) << shot.rgb;
    // Raw RGB has no header, so convert must be told the size and depth.
    const std::string size = std::to_string(shot.width) + "x" + std::to_string(shot.height);
    const bool written = run_tool({"convert", "-size", size, "-depth", "8", "rgb:" + raw.string(),
                                   "png:" + file.string()},
                                  "")
                             .status == 0;
    std::filesystem::remove(raw);
    return written;
}

Screenshot load_png(const std::filesystem::path& file) {
    Screenshot shot;
    const ToolRun size = run_tool({"identify", "-format", "%w %h", file.string()}, "");
    // When identify fails, nothing usable is parsed and the width is left at 0, which complete()
    // rejects.
    std::istringstream(size.out) >> shot.width >> shot.height;
    shot.rgb = run_tool({"convert", file.string(), "-depth", "8", "rgb:-"}, "").out;
    return shot;
}

// Undecided cells hold -1 and are not counted.
int InkMask::inked() const {
    return static_cast<int>(std::count(cells.begin(), cells.end(), 1));
}

ui::Rect bounding_box(const std::vector<Quad>& quads) {
    // Starts inside out so that the first quad replaces all four sides; with no quads this box is
    // dropped for an empty one.
    ui::Rect box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Quad& q : quads) {
        box.left = std::min(box.left, q.rect.left);
        box.top = std::min(box.top, q.rect.top);
        box.right = std::max(box.right, q.rect.right);
        box.bottom = std::max(box.bottom, q.rect.bottom);
    }
    return quads.empty() ? ui::Rect{} : box;
}

InkMask glyph_mask(const HeadlessScreen& screen, const std::vector<Quad>& glyphs,
                   const ui::Rect& area) {
    InkMask mask;
    // Rounding outwards keeps pixels that the area covers only in part.
    mask.left = static_cast<int>(std::floor(area.left));
    mask.top = static_cast<int>(std::floor(area.top));
    mask.width = static_cast<int>(std::ceil(area.right)) - mask.left;
    mask.height = static_cast<int>(std::ceil(area.bottom)) - mask.top;
    mask.cells.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
    for (const Quad& q : glyphs) {
        const std::vector<int> coverage = screen.coverage(q);
        const int w = static_cast<int>(q.rect.width());
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            // Coverage comes row by row: in a glyph 8 wide, texel 19 is column 3 of row 2.
            const int x = static_cast<int>(q.rect.left) + static_cast<int>(i) % w - mask.left;
            const int y = static_cast<int>(q.rect.top) + static_cast<int>(i) / w - mask.top;
            if (x < 0 || y < 0 || x >= mask.width || y >= mask.height)
                continue;
            // Coverage 255 sets 1 and 128 sets -1, even over a cell already inked, while 3 leaves
            // the cell alone.
            int& cell = mask.cells[static_cast<std::size_t>(y) * mask.width + x];
            // A blank texel keeps what a neighbouring glyph put there.
            cell = coverage[i] >= 250 ? 1 : (coverage[i] <= 5 ? cell : -1);
        }
    }
    return mask;
}

int mismatches(const Screenshot& shot, const InkMask& mask, int scale) {
    if (!shot.complete())
        return -1;
    int count = 0;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            const int cell = mask.cells[static_cast<std::size_t>(y) * mask.width + x];
            if (cell < 0)
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    // Each cell covers a block of `scale` by `scale` pixels: with left 10, x 3 and
                    // scale 2, these are columns 26 and 27.
                    const int v =
                        shot.value((mask.left + x) * scale + dx, (mask.top + y) * scale + dy);
                    // Ink must be dark (at most 24) and blank must be light (at least 231). As the
                    // darkest channel is compared, a strongly coloured pixel in a blank cell
                    // counts as a mismatch too.
                    count += cell == 1 ? v > 24 : v < 231;
                }
            }
        }
    }
    return count;
}

}  // namespace zv::test

// Last, because Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace zv::test {

// True means that the request was sent, not that the window has closed: the program handles it in
// its own time, so a caller has to wait for the effect.
bool close_window(const std::string& display_name, unsigned long window) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    // Closing the connection also flushes the queued event to the server.
    XCloseDisplay(display);
    return true;
}

}  // namespace zv::test
