// config.txt as the program reads it at start-up. What it loads must survive a save and a new
// load unchanged, as a restart does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "download/shared/data_folders.h"
#include "fuzz_check.h"
#include "fuzz_folder.h"
#include "platform/folders.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zv;
    using fuzz::check;
    fuzz::fuzz_folder();
    std::filesystem::create_directories(folders::data_dir());
    fuzz::write_input(settings::config_path(),
                      std::string_view(reinterpret_cast<const char*>(data), size));
    const settings::Settings loaded = settings::load_settings();
    std::error_code error;
    check(loaded.folder == platform::default_download_dir() ||
              std::filesystem::is_directory(loaded.folder, error),
          "the folder is the default one or an existing one");

    settings::save_settings(loaded.folder, loaded.format);
    const settings::Settings reloaded = settings::load_settings();
    check(reloaded.format == loaded.format, "the format survives a restart");
    check(reloaded.folder == loaded.folder, "the folder survives a restart");
    return 0;
}
