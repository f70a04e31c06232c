/*
 * Records the SHA-256, size and modification time of the regular files below a version folder in a
 * text list, and later compares the folder with it. The writer and read_list share one line
 * format, so a change to either must be made in both. Both public checks go through check(), which
 * walks the list and not the folder: a file added after the list was written does not count as
 * damage.
 */
#include "download/tools/version_files.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "download/tools/sha256.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

struct ListedFile {
    std::string sha256;
    std::uintmax_t size = 0;
    std::int64_t time = 0;
    std::string path;  // relative, "/" between names
};

// The count is only compared for equality with an earlier one, so its unit and epoch do not
// matter.
std::int64_t ticks(fs::file_time_type time) {
    return static_cast<std::int64_t>(time.time_since_epoch().count());
}

template <typename Number>
std::optional<Number> number_in(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be the number: "12x" stops before the end and is refused, and an empty
    // field is an error of from_chars itself.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The next field of `line`, up to a space; the rest stays in `line`.
std::string_view take_field(std::string_view& line) {
    const auto space = line.find(' ');
    const std::string_view field = line.substr(0, space);
    // Without a space the whole text is the field and nothing remains, so a line with too few
    // fields yields empty ones, which read_list refuses.
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return field;
}

// The list's entries; nothing when it is missing; an empty list when it is broken.
std::optional<std::vector<ListedFile>> read_list(const fs::path& folder) {
    std::error_code error;
    if (!fs::exists(folder / VERSION_FILES_LIST, error))
        return std::nullopt;
    auto text = platform::read_whole_file(folder / VERSION_FILES_LIST);
    // A list that exists but cannot be read counts as broken, not as missing: check() then answers
    // Damaged, not Unlisted.
    if (!text)
        return std::vector<ListedFile>{};
    std::vector<ListedFile> files;
    std::string_view rest = text.value();
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        if (end == std::string_view::npos)
            return std::vector<ListedFile>{};  // cut short
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        ListedFile file;
        file.sha256 = std::string(take_field(line));
        const auto size = number_in<std::uintmax_t>(take_field(line));
        const auto time = number_in<std::int64_t>(take_field(line));
        // The path is all that remains after three fields, so it may hold spaces itself: "<sha256>
        // 12 99 a b.txt" gives "a b.txt".
        file.path = std::string(line);
        if (file.sha256.size() != 64 || !size || !time || file.path.empty())
            return std::vector<ListedFile>{};
        file.size = *size;
        file.time = *time;
        files.push_back(std::move(file));
    }
    return files;
}

bool same_size_and_time(const fs::path& folder, const ListedFile& file) {
    const fs::path path = folder / platform::path_from_text(file.path);
    std::error_code error;
    // symlink_status does not follow links, so a listed file replaced by a link fails here even if
    // its target matches.
    if (!fs::is_regular_file(fs::symlink_status(path, error)))
        return false;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size != file.size)
        return false;
    const fs::file_time_type time = fs::last_write_time(path, error);
    return !error && ticks(time) == file.time;
}

VersionFiles check(const fs::path& folder, bool hashes) {
    const std::optional<std::vector<ListedFile>> files = read_list(folder);
    if (!files)
        return VersionFiles::Unlisted;
    if (files->empty())
        return VersionFiles::Damaged;
    for (const ListedFile& file : *files) {
        if (!same_size_and_time(folder, file))
            return VersionFiles::Damaged;
        // Reached only when size and time match, which spares hashing a file already known to
        // differ. A file that cannot be hashed gives no value, which compares unequal and so
        // counts as damaged.
        if (hashes && sha256_of_file(folder / platform::path_from_text(file.path)) != file.sha256)
            return VersionFiles::Damaged;
    }
    return VersionFiles::Intact;
}

}  // namespace

Status write_version_files(const fs::path& folder) {
    std::string list;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(folder);
        // The list leaves itself out, since writing it changes its own size and time.
        if (relative == VERSION_FILES_LIST || !it->is_regular_file(error) || it->is_symlink(error))
            continue;
        const std::optional<std::string> sha256 = sha256_of_file(it->path());
        const std::uintmax_t size = fs::file_size(it->path(), error);
        const fs::file_time_type time = fs::last_write_time(it->path(), error);
        const std::u8string generic = relative.generic_u8string();
        const std::string path(generic.begin(), generic.end());
        if (!sha256 || error)
            return Error{"Fichier illisible (" + path + ")"};
        list += *sha256 + " " + std::to_string(size) + " " + std::to_string(ticks(time)) + " " +
                path + "\n";
    }
    // A walk that fails leaves the loop just as a finished one does; this test keeps a partial
    // list from being written.
    if (error)
        return Error{error.message()};
    // Whole or not at all: a reader sees the list only once it is complete.
    const fs::path fresh = folder / (std::string(VERSION_FILES_LIST) + ".new");
    if (Status written = platform::write_whole_file(fresh, list); !written)
        return written;
    fs::rename(fresh, folder / VERSION_FILES_LIST, error);
    if (error)
        return Error{error.message()};
    return Ok{};
}

VersionFiles check_version_files(const fs::path& folder) {
    return check(folder, false);
}

VersionFiles check_version_hashes(const fs::path& folder) {
    return check(folder, true);
}

}  // namespace zv::tools
