// A downloaded ffmpeg or Deno release archive, unpacked as the installation does it, into a
// folder of its own that is emptied after each input. Whatever the archive holds, only the
// wanted tools may appear beside it, and never a half-written one.
//
// Each input is tried twice: as the archive's bytes, and as a list of entries that libarchive's
// own writer turns into a well-formed ZIP or tar.xz. The reader itself is not instrumented, so
// mutated bytes rarely get past its checks; the second form puts the fuzzer's effort into what
// this program decides: names, kinds and order of the entries.
#include <archive.h>
#include <archive_entry.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "download/shared/shared_job.h"
#include "download/tools/deno_archive.h"
#include "download/tools/ffmpeg_archive.h"
#include "download/tools/tool_names.h"
#include "fuzz_check.h"
#include "fuzz_folder.h"
#include "support/progress_job.h"

namespace {

namespace fs = std::filesystem;
using zv::fuzz::check;

struct WriterDeleter {
    void operator()(archive* writer) const { archive_write_free(writer); }
};
struct EntryDeleter {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

// Regular files twice as often as the others; 0 stands for a hard link.
constexpr int kKinds[] = {AE_IFREG, AE_IFREG, AE_IFDIR, AE_IFLNK, 0};

std::string built_archive(FuzzedDataProvider& input) {
    std::unique_ptr<archive, WriterDeleter> writer(archive_write_new());
    if (input.ConsumeBool()) {
        archive_write_set_format_zip(writer.get());
    } else {
        archive_write_set_format_pax_restricted(writer.get());
        archive_write_add_filter_xz(writer.get());
        // The lowest level keeps the encoder's memory small: each input makes a new one.
        archive_write_set_filter_option(writer.get(), "xz", "compression-level", "0");
    }
    std::string bytes(std::size_t{1} << 20, '\0');
    std::size_t used = 0;
    check(archive_write_open_memory(writer.get(), bytes.data(), bytes.size(), &used) == ARCHIVE_OK,
          "the archive writer opens");
    while (input.remaining_bytes() > 0) {
        std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
        const std::string name = input.ConsumeRandomLengthString(64);
        const int kind = input.PickValueInArray(kKinds);
        const std::string data = input.ConsumeRandomLengthString(256);
        archive_entry_set_pathname(entry.get(), name.c_str());
        archive_entry_set_perm(entry.get(), 0755);
        if (kind == 0) {
            // A hard link: a regular file in name, without data of its own.
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_hardlink(entry.get(), data.c_str());
        } else {
            archive_entry_set_filetype(entry.get(), kind);
        }
        if (kind == AE_IFLNK)
            archive_entry_set_symlink(entry.get(), data.c_str());
        if (kind == AE_IFREG)
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(data.size()));
        if (archive_write_header(writer.get(), entry.get()) < ARCHIVE_WARN)
            break;
        if (kind == AE_IFREG)
            (void)archive_write_data(writer.get(), data.data(), data.size());
    }
    (void)archive_write_close(writer.get());
    bytes.resize(used);
    return bytes;
}

using Extract = std::function<zv::Status(const fs::path&, zv::test::ProgressJob&)>;

// `tools`: the names the extraction may write, the one it needs first.
void unpack_with(std::string_view bytes, const Extract& extract,
                 const std::vector<std::string_view>& tools) {
    const fs::path folder = zv::fuzz::fuzz_folder() / "install";
    fs::create_directories(folder);
    const fs::path archive = folder / "release.zip";
    zv::fuzz::write_input(archive, bytes);
    zv::test::ProgressJob job;
    const zv::Status unpacked = extract(archive, job);

    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool tool = std::find(tools.begin(), tools.end(), name) != tools.end();
        check(tool || name == archive.filename(),
              "only the wanted tools appear beside the archive");
        check(!tool || entry.is_regular_file(), "a tool is a regular file");
    }
    if (unpacked) {
        check(!fs::exists(archive), "the archive goes after a full pass");
        check(fs::is_regular_file(folder / tools.front()), "success leaves the tool in place");
    }
    fs::remove_all(folder);
    check(std::distance(fs::directory_iterator(zv::fuzz::fuzz_folder()), {}) == 0,
          "nothing is written outside the archive's folder");
}

void unpack(std::string_view bytes) {
    using namespace zv::tools;
    unpack_with(bytes, extract_ffmpeg, {FFMPEG_NAME, FFPROBE_NAME});
    unpack_with(bytes, extract_deno, {DENO_NAME});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    unpack(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider input(data, size);
    unpack(built_archive(input));
    return 0;
}
