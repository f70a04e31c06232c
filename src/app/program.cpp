#include "app/program.h"

#include <imgui.h>

#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/announcer.h"
#include "app/downloader_app.h"
#include "app/fonts.h"
#include "app/reading_look.h"
#include "app/style.h"
#include "app/window_options.h"
#include "app/window_shell.h"
#include "platform/accessibility.h"
#include "platform/failure_notice.h"
#include "platform/reading_preferences.h"
#include "platform/running_mark.h"
#include "settings/settings.h"

namespace zv::app {

namespace {

// What the user reads when the window cannot open: nearly always a graphics driver that offers
// none of the shell's renderers (OpenGL 3, the system's own, OpenGL 2), which the user can
// change; the shell's own words last, for whoever helps.
std::string failure_notice_text(const std::string& words) {
    return "IMPOSSIBLE D'OUVRIR LA FENÊTRE : LE PILOTE GRAPHIQUE N'OFFRE AUCUN DES RENDUS QUE LE "
           "PROGRAMME SAIT UTILISER.\n\n"
           "INSTALLEZ OU METTEZ À JOUR LE PILOTE DE LA CARTE GRAPHIQUE (SUR LE SITE DE SON "
           "FABRICANT) ; DANS UNE MACHINE VIRTUELLE, ACTIVEZ SON ACCÉLÉRATION 3D. PUIS RELANCEZ "
           "LE PROGRAMME.\n\n"
           "DÉTAIL : " +
           words;
}

// The screen as screen readers get it: the tree of each frame, the announcements of the job's
// changes, and their requests handed to the next frame.
class ScreenReader {
  public:
    // `wake` has the shell build a frame soon, from any thread.
    explicit ScreenReader(std::function<void()> wake) : wake_(wake), bridge_(std::move(wake)) {}

    void after_frame(DownloaderApp& app, const FrameInput& input) {
        if (!bridge_.active())
            return;
        if (!app.report_items) {
            // The items are noted from the next frame on, which is wanted now.
            app.report_items = true;
            wake_();
            return;
        }
        bridge_.publish(access_tree(app.shown.items, input.window_focused, input.scale,
                                    static_cast<int>(input.window_place.x),
                                    static_cast<int>(input.window_place.y)));
        for (const std::string& text : announcer_.follow(app.shown.job, ImGui::GetTime()))
            bridge_.announce(text);
        std::vector<platform::AccessRequest> asked = bridge_.take_requests();
        if (!asked.empty()) {
            app.requests.insert(app.requests.end(), asked.begin(), asked.end());
            wake_();
        }
    }

  private:
    std::function<void()> wake_;
    platform::Accessibility bridge_;
    Announcer announcer_;
};

}  // namespace

int run_program() {
    // Held until the program ends: the installer and the uninstaller wait for its close.
    const platform::RunningMark running(APP_NAME);
    WindowOptions options = window_options();
    // Read while the window is being made, which takes longer.
    std::future<ReadingLook> look =
        std::async(std::launch::async, [] { return reading_look(platform::reading_preferences()); });
    options.reading = [&look] { return look.get(); };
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
        ItemMap map = ItemMap::from_environment();
        app->report_items = map.wanted();
        callbacks.after_frame = [app, map = std::move(map), wake = link.wake,
                                 reader = std::shared_ptr<ScreenReader>()](
                                    const FrameInput& input) mutable {
            if (map.wanted())
                map.write(item_map_text(app->shown, input));
            // Looked for once the first picture is on the screen, so that it costs the first
            // frame nothing.
            if (!reader)
                reader = std::make_shared<ScreenReader>(wake);
            reader->after_frame(*app, input);
        };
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
