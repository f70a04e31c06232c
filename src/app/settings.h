#pragma once
// The two settings that survive a restart, kept in config.txt in the data folder.
#include <filesystem>

#include "download/job/output_format.h"

namespace zv::app {

struct Settings {
    std::filesystem::path folder;  // where results go
    job::OutputFormat format = job::OutputFormat::Mp4;
};

// Interface thread, once at start-up. Never fails: anything unusable gives the defaults.
Settings load_settings();

// Interface thread, when the user picks a format or a folder. Writes "dir=…\nfmt=…\n" in place;
// every failure is ignored.
void save_settings(const std::filesystem::path& folder, job::OutputFormat format);

}  // namespace zv::app
