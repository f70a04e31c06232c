#include "download/tools/tool_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/shared/held_file_retry.h"
#include "download/tools/full_disk.h"
#include "download/tools/tool_wording.h"
#include "platform/archive_functions.h"
#include "platform/open_file.h"
#include "platform/system_failure.h"

namespace zv::tools {

// libarchive is loaded by the first unpacking (see platform/archive_functions.h).
using namespace platform::libarchive;

std::filesystem::path unpacking_path(const std::filesystem::path& tool) {
    std::filesystem::path temporary = tool;
    temporary += ".unpacking";
    return temporary;
}

namespace {

namespace fs = std::filesystem;

constexpr size_t kCopyBuffer = 8192;
constexpr size_t kReadBlock = 128 * 1024;

struct ArchiveDeleter {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveDeleter>;

// A new reader, libarchive loaded first when no reader was made before.
Result<ArchiveReader> new_reader() {
    if (Status loaded = load(); !loaded)
        return loaded.failure();
    ArchiveReader reader(archive_read_new());
    if (!reader)
        return Error{std::make_error_code(std::errc::not_enough_memory).message()};
    return reader;
}

std::string reader_error(archive* reader, std::string_view fallback) {
    const char* text = archive_error_string(reader);
    return text != nullptr ? text : std::string(fallback);
}

// The entry's name with "\" read as "/".
std::string entry_name(archive_entry* entry) {
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr)
        name = archive_entry_pathname_utf8(entry);
    if (name == nullptr)
        return {};
    std::string text(name);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The name the entry is taken out under; empty when it is not wanted where it lies.
std::string wanted_name(archive_entry* entry, const ArchiveTools& wanted) {
    const std::string name = entry_name(entry);
    const size_t slash = name.rfind('/');
    if (wanted.place == EntryPlace::Root && slash != std::string::npos)
        return {};
    std::string base = name.substr(slash + 1);
    const bool listed =
        std::find(wanted.names.begin(), wanted.names.end(), base) != wanted.names.end();
    return listed ? base : std::string();
}

// The archive's bytes for the reader, through the platform's file: the reader asks for blocks and
// moves around in the file to follow a ZIP's central directory. Failures end the reader's pass
// with the system's words.
struct ArchiveSource {
    platform::OpenFile& file;
    std::vector<char> block = std::vector<char>(kReadBlock);
};

la_ssize_t read_block(archive* reader, void* data, const void** block) noexcept {
    auto& source = *static_cast<ArchiveSource*>(data);
    auto count = source.file.read_some(source.block);
    if (!count) {
        archive_set_error(reader, EIO, "%s", count.error().c_str());
        return -1;
    }
    *block = source.block.data();
    return static_cast<la_ssize_t>(count.value());
}

la_int64_t seek_to(archive* reader, void* data, la_int64_t offset, int whence) noexcept {
    auto& source = *static_cast<ArchiveSource*>(data);
    const platform::SeekFrom from = whence == SEEK_SET   ? platform::SeekFrom::Start
                                    : whence == SEEK_CUR ? platform::SeekFrom::Current
                                                         : platform::SeekFrom::End;
    auto position = source.file.seek(offset, from);
    if (!position) {
        archive_set_error(reader, EIO, "%s", position.error().c_str());
        return ARCHIVE_FATAL;
    }
    return position.value();
}

la_int64_t skip_ahead(archive* reader, void* data, la_int64_t request) noexcept {
    auto& source = *static_cast<ArchiveSource*>(data);
    auto before = source.file.seek(0, platform::SeekFrom::Current);
    auto after = before ? source.file.seek(request, platform::SeekFrom::Current) : before;
    if (!after) {
        archive_set_error(reader, EIO, "%s", after.error().c_str());
        return ARCHIVE_FATAL;
    }
    return after.value() - before.value();
}

void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

Error cancelled() {
    return cancellation();
}

void remove_unpacked(const fs::path& folder, const ArchiveTools& wanted) {
    for (std::string_view name : wanted.names)
        remove_quietly(unpacking_path(folder / name));
}

// Copies the current entry's data to `temporary`, made executable unless `mode` says it is data.
// The reader reports a bad CRC of a stored ZIP entry only as a warning, so any warning fails the
// copy. A cancel is seen between two blocks.
enum class CopyMode { Program, AsArchived };
Status copy_entry(archive* reader, archive_entry* entry, const fs::path& temporary,
                  ToolProgress& progress, CopyMode mode = CopyMode::Program) {
    auto file = platform::OpenFile::create(temporary);
    if (!file)
        return write_failure(file.error(), temporary);
    char buffer[kCopyBuffer];
    while (true) {
        if (progress.cancelled())
            return cancelled();
        const la_ssize_t count = archive_read_data(reader, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0)
            return Error{reader_error(reader, "Damaged archive entry")};
        if (Status written = file.value().write_all({buffer, static_cast<size_t>(count)});
            !written) {
            return write_failure(written.error(), temporary);
        }
    }
    if (Status closed = file.value().close(); !closed)
        return write_failure(closed.error(), temporary);
    std::error_code error;
    using fs::perms;
    const bool runnable = mode == CopyMode::Program || (archive_entry_perm(entry) & 0111) != 0;
    const perms readable =
        perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    const perms runnable_too = perms::owner_exec | perms::group_exec | perms::others_exec;
    fs::permissions(temporary, runnable ? readable | runnable_too : readable, error);
    if (error)
        return Error{error.message()};
    return Ok{};
}

using EntryVisit = std::function<Status(archive* reader, archive_entry* entry)>;

// One pass over every entry of an opened reader, each checked by the reader and handed to `visit`
// unless it is encrypted. A cancel is seen before every entry.
Status visit_open_entries(archive* reader, ToolProgress& progress, const EntryVisit& visit) {
    if (archive_read_open1(reader) != ARCHIVE_OK) {
        return Error{reader_error(reader, "Unreadable archive")};
    }
    while (true) {
        if (progress.cancelled())
            return cancelled();
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            return Error{reader_error(reader, "Damaged archive")};
        // An entry that cannot be read ends the extraction wherever it lies. The reader tells
        // why on the first attempt to read its data.
        if (archive_entry_is_encrypted(entry)) {
            char probe[64];
            (void)archive_read_data(reader, probe, sizeof probe);
            return Error{reader_error(reader, "Encrypted archive entry")};
        }
        if (Status visited = visit(reader, entry); !visited)
            return visited;
    }
    return Ok{};
}

// The pass over a file; the archive is closed when the reader goes.
Status visit_entries(const fs::path& archive_path, ToolProgress& progress,
                     const EntryVisit& visit) {
    auto file = platform::OpenFile::open_for_reading(archive_path);
    if (!file)
        return file.failure();
    // Declared before the reader, which points at it until the reader is gone.
    ArchiveSource source{file.value()};
    Result<ArchiveReader> made = new_reader();
    if (!made)
        return made.failure();
    archive* reader = made.value().get();
    // The seekable ZIP reader follows the central directory, as ZIP tools do.
    archive_read_support_format_zip_seekable(reader);
    archive_read_support_format_tar(reader);
    archive_read_support_filter_xz(reader);
    archive_read_set_read_callback(reader, read_block);
    archive_read_set_seek_callback(reader, seek_to);
    archive_read_set_skip_callback(reader, skip_ahead);
    archive_read_set_callback_data(reader, &source);
    return visit_open_entries(reader, progress, visit);
}

// The bytes of an archive that is still arriving, for the reader.
struct ArrivingSource {
    ArchivePipe& body;
    std::string block;
};

la_ssize_t read_arriving(archive* reader, void* data, const void** block) noexcept {
    auto& source = *static_cast<ArrivingSource*>(data);
    try {
        switch (source.body.read(source.block)) {
            case ArchivePipe::Read::Data:
                *block = source.block.data();
                return static_cast<la_ssize_t>(source.block.size());
            case ArchivePipe::Read::End:
                return 0;
            case ArchivePipe::Read::Broken:
                break;
        }
    } catch (...) {
    }
    archive_set_error(reader, EIO, "%s", std::string(ARCHIVE_CUT).c_str());
    return -1;
}

// Copies a wanted entry to its unpacking name in `folder`; a cancel is seen inside every copy.
EntryVisit take_wanted(const fs::path& folder, const ArchiveTools& wanted, ToolProgress& progress) {
    return [&folder, &wanted, &progress](archive* reader, archive_entry* entry) -> Status {
        if (archive_entry_filetype(entry) != AE_IFREG)
            return Ok{};
        const std::string name = wanted_name(entry, wanted);
        if (name.empty())
            return Ok{};
        return copy_entry(reader, entry, unpacking_path(folder / name), progress);
    };
}

// One pass that copies the wanted entries beside the archive.
Status extract_wanted_entries(const fs::path& archive_path, const ArchiveTools& wanted,
                              ToolProgress& progress) {
    const fs::path folder = archive_path.parent_path();
    return visit_entries(archive_path, progress, take_wanted(folder, wanted, progress));
}

// The same pass over an archive read as it arrives: only a tar.xz, front to back.
Status extract_arriving_entries(ArchivePipe& body, const fs::path& folder,
                                const ArchiveTools& wanted, ToolProgress& progress) {
    ArrivingSource source{body, {}};
    Result<ArchiveReader> made = new_reader();
    if (!made)
        return made.failure();
    archive* reader = made.value().get();
    archive_read_support_format_tar(reader);
    archive_read_support_filter_xz(reader);
    archive_read_set_read_callback(reader, read_arriving);
    archive_read_set_callback_data(reader, &source);
    return visit_open_entries(reader, progress, take_wanted(folder, wanted, progress));
}

// The entry's place below the folder it is unpacked into; nothing for a name that could reach
// outside it (absolute, with a drive, with "..") or that names nothing.
std::optional<fs::path> relative_place(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos)
        return std::nullopt;
    fs::path place;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            place /= part;
        start = end + 1;
    }
    if (place.empty())
        return std::nullopt;
    return place;
}

}  // namespace

Status unpack_tools(const fs::path& archive_path, const ArchiveTools& wanted,
                    ToolProgress& progress) {
    progress.step({wanted.stage, Detail::Keep, Measure::Unpacking});
    const fs::path folder = archive_path.parent_path();
    // Only what this pass unpacks may be moved into place, never what a stopped one left.
    remove_unpacked(folder, wanted);
    // A failed or cancelled pass moves nothing into place: no half set (an ffmpeg without its
    // ffprobe) ever counts as installed. The archive stays; an installation removes it.
    if (Status pass = extract_wanted_entries(archive_path, wanted, progress); !pass) {
        remove_unpacked(folder, wanted);
        return pass;
    }
    return place_unpacked_tools(archive_path, wanted);
}

bool readable_as_it_arrives(const fs::path& archive) {
    return archive.filename().string().ends_with(".tar.xz");
}

Status unpack_arriving_tools(ArchivePipe& body, const fs::path& folder, const ArchiveTools& wanted,
                             ToolProgress& progress) {
    remove_unpacked(folder, wanted);
    Status pass = extract_arriving_entries(body, folder, wanted, progress);
    body.stop_reading();
    if (pass)
        return pass;
    remove_unpacked(folder, wanted);
    // The decompressor may word the missing rest in its own way first ("truncated input").
    if (body.broken())
        return Error{std::string(ARCHIVE_CUT)};
    return pass;
}

void remove_unpacked_tools(const fs::path& folder, const ArchiveTools& wanted) {
    remove_unpacked(folder, wanted);
}

Status place_unpacked_tools(const fs::path& archive_path, const ArchiveTools& wanted) {
    const fs::path folder = archive_path.parent_path();
    // The first name goes last: whoever finds it in place finds the others beside it, even when
    // this program was stopped between two renames.
    for (auto name = wanted.names.rbegin(); name != wanted.names.rend(); ++name) {
        const fs::path temporary = unpacking_path(folder / *name);
        std::error_code error;
        if (!fs::exists(temporary, error))
            continue;
        // A program just written is what an antivirus scans first.
        if (const std::error_code held = job::rename_when_released(temporary, folder / *name)) {
            remove_unpacked(folder, wanted);
            return Error{platform::system_words(held), held};
        }
    }
    remove_quietly(archive_path);
    std::error_code error;
    if (!fs::is_regular_file(folder / wanted.names.front(), error)) {
        return Error{std::string(wanted.missing_message)};
    }
    return Ok{};
}

Status unpack_tree(const fs::path& archive_path, const fs::path& folder, Stage stage,
                   ToolProgress& progress) {
    progress.step({stage, Detail::Keep, Measure::Unpacking});
    return visit_entries(
        archive_path, progress, [&](archive* reader, archive_entry* entry) -> Status {
            const auto type = archive_entry_filetype(entry);
            // Links and devices could point anywhere; the tool's own files are plain.
            if (type != AE_IFREG && type != AE_IFDIR)
                return Ok{};
            const std::optional<fs::path> place = relative_place(entry_name(entry));
            if (!place)
                return Error{fault_text(Fault::PathRefused, entry_name(entry))};
            const fs::path target = folder / *place;
            std::error_code error;
            fs::create_directories(type == AE_IFDIR ? target : target.parent_path(), error);
            if (error)
                return write_failure(error.message(), target);
            if (type == AE_IFDIR)
                return Ok{};
            return copy_entry(reader, entry, target, progress, CopyMode::AsArchived);
        });
}

}  // namespace zv::tools
