/*
 * A playlist's title is cleaned byte by byte, trimmed, cut and checked against device names, and
 * the result is then tried as a folder. Numbered variants follow only while something other than a
 * real folder holds the name. Creation is simply attempted, and what stands there afterwards
 * decides, so a folder that already exists is no error.
 */
#include "download/job/place/playlist_folder.h"

#include <system_error>

#include "download/job/place/portable_name.h"
#include "platform/path_text.h"
#include "platform/utf8_text.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNameCharacters = 80;
constexpr std::string_view kUnnamed = "PLAYLIST";
constexpr std::string_view kRefused = "<>:\"/\\|?*";
// Room left in a name for the " (999)" of a numbered folder and the "_" of a device name.
constexpr std::size_t kNameBytes = NAME_BYTES - 7;

std::string_view trim_dots_and_spaces(std::string_view text) {
    while (!text.empty() && (text.front() == '.' || text.front() == ' '))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string playlist_folder_name(std::string_view title) {
    const std::string text = without_bidi_controls(platform::decode_utf8_lossy(title));
    std::string name;
    name.reserve(text.size());
    for (char c : text) {
        // The cast matters where char is signed: the bytes of accented letters would be negative
        // there, and would pass for control characters.
        const bool refused = static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
                             kRefused.find(c) != std::string_view::npos;
        const char kept = refused ? ' ' : c;
        // "AC/DC: Live" becomes "AC DC Live": the colon's space is kept, the one after it dropped.
        if (kept == ' ' && (name.empty() || name.back() == ' '))
            continue;
        name += kept;
    }
    // Trimmed before the cut so that leading dots use up none of the 80 characters, and again
    // after it, as the cut may end on a space or dot.
    const std::string_view cut = trim_dots_and_spaces(platform::first_bytes(
        platform::first_characters(trim_dots_and_spaces(name), kNameCharacters), kNameBytes));
    if (cut.empty())
        return std::string(kUnnamed);
    return without_device_name(std::string(cut));
}

Result<fs::path> make_playlist_folder(const fs::path& output, std::string_view title) {
    const std::string name = playlist_folder_name(title);
    for (int number = 1; number <= 999; ++number) {
        const std::string numbered =
            number == 1 ? name : name + " (" + std::to_string(number) + ")";
        const fs::path folder = output / platform::path_from_text(numbered);
        std::error_code error;
        fs::create_directory(folder, error);
        std::error_code ignored;
        // The link itself is looked at, not its target, so a link to a folder moves on to the next
        // number.
        const fs::file_status there = fs::symlink_status(folder, ignored);
        // Made now, or a folder that was there: it takes the files. Anything else of that name,
        // a link included, is left alone.
        if (fs::is_directory(there))
            return folder;
        // With nothing there, the creation itself failed, and another number would not help.
        if (!fs::exists(there))
            return Error{error ? error.message() : std::string("mkdir")};
    }
    return Error{"TROP DE FICHIERS DE CE NOM DANS LE DOSSIER"};
}

}  // namespace zv::job
