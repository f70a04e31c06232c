#include "app/program.h"

#include <imgui.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "app/downloader_app.h"
#include "app/fonts.h"
#include "app/style.h"
#include "app/window_options.h"
#include "app/window_shell.h"
#include "settings/settings.h"

namespace zv::app {

int run_program() {
    const WindowOptions options = window_options();
    const Status result = run_window_shell(options, [](ImGuiIO& io, const ShellLink& link) {
        install_fonts(io);
        apply_style(ImGui::GetStyle());
        settings::Settings remembered = settings::load_settings();
        // Shared by the three callbacks, and gone with them when the shell returns.
        auto app = std::make_shared<DownloaderApp>(std::move(remembered.folder), remembered.format);
        app->folder_note = std::move(remembered.folder_note);
        // A job's threads wake the window when its record changes; nothing else draws it then.
        app->job_options.on_change = link.wake;
        app->refresh_interval = link.refresh;
        ShellCallbacks callbacks{
            [app] {
                const bool again = app->frame();
                return FrameOutcome{again, app->next_frame_in, app->signals, app->job_ended,
                                    app->glyphs.pending()};
            },
            [app](ImGuiIO& fonts_io) { return app->refresh_fonts(fonts_io); },
            [app] { app->on_exit(); },
            {}};
        if (ItemMap map = ItemMap::from_environment(); map.wanted()) {
            app->report_items = true;
            callbacks.after_frame = [app, map = std::move(map)](const FrameInput& input) mutable {
                map.write(item_map_text(app->shown, input));
            };
        }
        return callbacks;
    });
    if (!result) {
        std::fprintf(stderr, "Error: %s\n", result.error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace zv::app
