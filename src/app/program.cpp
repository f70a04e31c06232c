#include "app/program.h"

#include <imgui.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/downloader_app.h"
#include "app/fonts.h"
#include "app/style.h"
#include "app/window_options.h"
#include "app/window_shell.h"
#include "platform/failure_notice.h"
#include "platform/running_mark.h"
#include "settings/settings.h"

namespace zv::app {

namespace {

// What the user reads when the window cannot open: nearly always a graphics driver without
// OpenGL 2 or more (the shell tries OpenGL 3, then 2), which the user can change; the shell's
// own words last, for whoever helps.
std::string failure_notice_text(const std::string& words) {
    return "IMPOSSIBLE D'OUVRIR LA FENÊTRE : LE PILOTE GRAPHIQUE N'OFFRE NI OPENGL 3 NI OPENGL 2.\n\n"
           "INSTALLEZ OU METTEZ À JOUR LE PILOTE DE LA CARTE GRAPHIQUE (SUR LE SITE DE SON "
           "FABRICANT) ; DANS UNE MACHINE VIRTUELLE, ACTIVEZ SON ACCÉLÉRATION 3D. PUIS RELANCEZ "
           "LE PROGRAMME.\n\n"
           "DÉTAIL : " +
           words;
}

}  // namespace

int run_program() {
    // Held until the program ends: the installer and the uninstaller wait for its close.
    const platform::RunningMark running(APP_NAME);
    const WindowOptions options = window_options();
    const Status result = run_window_shell(options, [](ImGuiIO& io) {
        install_fonts(io);
        apply_style(ImGui::GetStyle());
        settings::Settings remembered = settings::load_settings();
        // Shared by the three callbacks, and gone with them when the shell returns.
        auto app = std::make_shared<DownloaderApp>(std::move(remembered.folder), remembered.format);
        app->folder_note = std::move(remembered.folder_note);
        ShellCallbacks callbacks{
            [app] {
                const bool again = app->frame();
                return FrameOutcome{again, app->signals, app->job_ended, app->glyphs.pending()};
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
        // The line first: a test or a console sees it while the notice waits for its click.
        std::fprintf(stderr, "Error: %s\n", result.error().c_str());
        std::fflush(stderr);
        platform::show_failure_notice(APP_NAME, failure_notice_text(result.error()));
        return 1;
    }
    return 0;
}

}  // namespace zv::app
