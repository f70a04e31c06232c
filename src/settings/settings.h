#pragma once
// The two settings that survive a restart, kept in config.txt in the data folder.
#include <filesystem>
#include <string>

#include "download/job/output_format.h"

namespace zv::settings {

struct Settings {
    std::filesystem::path folder;  // where results go
    job::OutputFormat format = job::OutputFormat::Mp4;
    // Why the folder the file names is not the one used, for the folder line; empty when it is,
    // or when the file names none.
    std::string folder_note;
};

// Any thread. data_dir()/config.txt, where the two settings are kept. Creates nothing.
std::filesystem::path config_path();

// Interface thread, once at start-up. Never fails: anything unusable gives the defaults, and so
// does a data folder that fails its check (see trusted_data_dir). A saved folder that cannot be
// used now (see folder_note.h) leaves the default folder, with the note; the file stays as it
// is until the next choice is saved.
Settings load_settings();

// Interface thread, when the user picks a format or a folder. Writes "dir=…\nfmt=…\n" in place,
// and "choice=…\n" after them for a later choice (see choice_word);
// every failure is ignored. Writes nothing when the data folder is refused, or when the file
// could not give `folder` back exactly (a line feed or NUL in its name, a carriage return at its
// end): the caller keeps using the folder, it is only not remembered.
void save_settings(const std::filesystem::path& folder, job::OutputFormat format);

}  // namespace zv::settings
