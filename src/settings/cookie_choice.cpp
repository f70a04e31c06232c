/*
 * Keeps one browser name in a small file of the data folder. Loading and forgetting go through the
 * folder's trust check, while saving has the folder prepared first. None of them reports a failure
 * as an error.
 */
#include "settings/cookie_choice.h"

#include <filesystem>
#include <system_error>

#include "download/shared/data_folders.h"
#include "platform/file_io.h"

namespace zv::settings {
namespace {

constexpr std::string_view kFileName = "cookies-browser.txt";

}  // namespace

std::optional<std::string> load_cookie_browser() {
    const std::optional<std::filesystem::path> data = folders::trusted_data_dir();
    if (!data)
        return std::nullopt;
    Result<std::string> text = platform::read_whole_file(*data / kFileName);
    if (!text)
        return std::nullopt;
    std::string name = std::move(text).value();
    // Takes off the one line feed that saving adds. An empty file therefore gives an empty name,
    // not an absent one.
    if (name.ends_with('\n'))
        name.pop_back();
    return name;
}

void save_cookie_browser(std::string_view name) {
    const Result<std::filesystem::path> data = folders::prepare_data_dir();
    if (!data)
        return;
    (void)platform::write_whole_file(data.value() / kFileName, std::string(name) + "\n");
}

void forget_cookie_browser() {
    const std::optional<std::filesystem::path> data = folders::trusted_data_dir();
    if (!data)
        return;
    // Passing an error code keeps a failed removal from throwing; a file that doesn't exist is no
    // error.
    std::error_code ignored;
    std::filesystem::remove(*data / kFileName, ignored);
}

}  // namespace zv::settings
