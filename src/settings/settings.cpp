#include "settings/settings.h"

#include <string>
#include <string_view>

#include "download/shared/data_folders.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/path_text.h"
#include "platform/saved_folder.h"
#include "platform/utf8_text.h"
#include "settings/folder_note.h"

namespace zv::settings {
namespace {

constexpr std::string_view kDirKey = "dir=";
constexpr std::string_view kFormatKey = "fmt=";
// A later choice (a video height, the audio as served), beside the nearest original format on
// the "fmt=" line: an older copy knows neither the key nor its words and goes by "fmt=" alone.
constexpr std::string_view kChoiceKey = "choice=";

// A saved folder counts only while this system can use it as it is named (an existing folder,
// links followed); otherwise the default one serves and the folder line says why. A path with a
// NUL byte names nothing: the system would silently read it only up to that byte.
void apply_folder(std::string_view text, Settings& settings) {
    if (text.empty() || text.find('\0') != std::string_view::npos)
        return;
    const std::filesystem::path folder = platform::path_from_text(text);
    if (const auto unusable = platform::unusable_saved_folder(folder)) {
        settings.folder_note = folder_note(*unusable);
    } else {
        settings.folder = folder;
        settings.folder_note.clear();
    }
}

// Whether a "dir=" line gives `text` back exactly as load_settings reads it: lines end at line
// feeds, a carriage return before a line feed is dropped, a name with a NUL byte is no name and an
// empty rest is no line. Spaces are kept, so they need nothing.
bool file_can_hold(std::string_view text) {
    return !text.empty() &&
           text.find_first_of(std::string_view("\n\0", 2)) == std::string_view::npos &&
           !text.ends_with('\r');
}

void apply_line(std::string_view line, Settings& settings, std::string_view& choice) {
    if (line.starts_with(kChoiceKey)) {
        choice = line.substr(kChoiceKey.size());
    } else if (line.starts_with(kDirKey)) {
        apply_folder(line.substr(kDirKey.size()), settings);
    } else if (line.starts_with(kFormatKey)) {
        if (auto format = job::format_from_word(line.substr(kFormatKey.size()))) {
            settings.format = *format;
        }
    }
}

}  // namespace

std::filesystem::path config_path() {
    return folders::data_dir() / "config.txt";
}

Settings load_settings() {
    Settings settings{platform::default_download_dir(), job::OutputFormat::Mp4};
    // A config.txt in a data folder someone else could write into is not the user's word.
    if (!folders::trusted_data_dir())
        return settings;
    const Result<std::string> content = platform::read_whole_file(config_path());
    if (!content || !platform::is_valid_utf8(content.value()))
        return settings;

    std::string_view text = content.value();
    std::string_view choice;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(end + 1);
            // Windows line ends read the same; a lone carriage return at the very end stays.
            if (line.ends_with('\r'))
                line.remove_suffix(1);
        }
        apply_line(line, settings, choice);
    }
    // A choice this copy does not know, or one that does not go with the format, leaves the
    // format as "fmt=" gives it.
    if (auto chosen = job::choice_from_word(choice, settings.format))
        settings.format = *chosen;
    return settings;
}

void save_settings(const std::filesystem::path& folder, job::OutputFormat format) {
    // A folder name that is not UTF-8 is written with U+FFFD, so the file stays UTF-8 and its
    // other line stays readable.
    const std::string shown = platform::decode_utf8_lossy(platform::path_text(folder));
    // A name the file cannot give back would come back as another folder ("x\ndir=/etc" as /etc)
    // or as none: nothing is written, the previous file stays, and this run keeps the folder.
    if (!file_can_hold(shown))
        return;
    // Never into a data folder that someone else could read back or replace the file in.
    if (!folders::prepare_data_dir())
        return;
    std::string content = std::string(kDirKey) + shown + "\n" + std::string(kFormatKey) +
                          std::string(job::format_word(format)) + "\n";
    if (const std::string_view choice = job::choice_word(format); !choice.empty())
        content += std::string(kChoiceKey) + std::string(choice) + "\n";
    (void)platform::write_whole_file(config_path(), content);
}

}  // namespace zv::settings
