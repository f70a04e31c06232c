#include "platform/reading_preferences.h"

#include <charconv>
#include <chrono>

#include "platform/command_output.h"
#include "platform/program_search.h"

namespace zv::platform {

namespace {

// The desktop's text scaling factor as its settings hold it, through GLib's own command: it
// reads whichever settings backend the session uses (dconf on a GNOME desktop), and nothing of
// GLib is loaded into the program for it. None when the command or the key is missing.
std::optional<double> text_scaling_factor() {
    const auto gsettings = find_program_on_path("gsettings");
    if (!gsettings)
        return std::nullopt;
    const auto answer = run_for_output(
        {*gsettings, {"get", "org.gnome.desktop.interface", "text-scaling-factor"}, {}},
        std::chrono::seconds(2), {}, 64);
    if (!answer || answer.value().end != OutputEnd::Exited || answer.value().exit_code != 0)
        return std::nullopt;
    const std::string& text = answer.value().standard_output;
    double factor = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), factor);
    if (error != std::errc{} || end == text.data())
        return std::nullopt;
    return factor;
}

}  // namespace

ReadingPreferences reading_preferences() {
    ReadingPreferences preferences;
    // GNOME's own range for the setting.
    if (const auto factor = text_scaling_factor(); factor && *factor >= 0.5 && *factor <= 3.0)
        preferences.text_scale = static_cast<float>(*factor);
    return preferences;
}

}  // namespace zv::platform
