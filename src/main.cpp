// Entry point: builds the icon and the window options, runs the window shell with the creation
// function, and returns when the window has been closed. Arguments and standard input are
// ignored; the only output is the one line about a shell that could not start.
#include <imgui.h>

#include <cstdio>
#include <memory>

#include "app/downloader_app.h"
#include "app/fonts.h"
#include "app/settings.h"
#include "app/style.h"
#include "app/window_options.h"
#include "app/window_shell.h"

int main() {
    using namespace zv::app;
    const WindowOptions options = window_options();
    const zv::Status result = run_window_shell(options, [](ImGuiIO& io) {
        install_fonts(io);
        apply_style(ImGui::GetStyle());
        Settings settings = load_settings();
        return std::make_unique<DownloaderApp>(std::move(settings.folder), settings.format);
    });
    if (!result) {
        std::fprintf(stderr, "Error: %s\n", result.error().c_str());
        return 1;
    }
    return 0;
}
