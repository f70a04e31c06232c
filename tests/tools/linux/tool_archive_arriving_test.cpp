// Unpacking a tar.xz while it arrives. Only the Linux release is one: the Windows build's reader
// has no xz, and its ffmpeg comes as a ZIP.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "download/tools/tool_archive.h"
#include "support/folder_names.h"
#include "support/make_archive.h"
#include "support/poll.h"
#include "support/progress_job.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

// A tar.xz fed to the reader while it arrives, as a download hands it on.
class UnpackArriving : public ::testing::Test {
  protected:
    UnpackArriving() {
        test::write_file(root_ / "ffmpeg-src", ffmpeg_);
        // The reader's decompression fills blocks of 64 KiB, so more must follow the wanted
        // entries for them to come out before the archive's end.
        test::write_file(root_ / "ffplay-src", test::some_bytes(1 << 20, 2));
        test::make_archive(root_ / "ffmpeg.tar.xz", "tar.xz",
                           {"build/bin/ffmpeg=@" + (root_ / "ffmpeg-src").string(),
                            "build/bin/ffprobe=" + ffprobe_,
                            "build/bin/ffplay=@" + (root_ / "ffplay-src").string()});
        archive_ = test::read_file(root_ / "ffmpeg.tar.xz");
        fs::create_directories(folder());
    }
    fs::path folder() const { return root_ / "bin"; }
    ArchiveTools wanted() const {
        return {Stage::ExtractFfmpeg, {"ffmpeg", "ffprobe"}, EntryPlace::AnyFolder, "no ffmpeg"};
    }
    // The archive's bytes from `from` to `to`, in pieces as a connection brings them.
    void feed(size_t from, size_t to) {
        for (size_t at = from; at < to; at += 16 * 1024)
            ASSERT_TRUE(body_.push(
                std::string_view(archive_).substr(at, std::min(to, at + 16 * 1024) - at)));
    }

    test::TempDir root_;
    test::ProgressJob job_;
    ArchivePipe body_;
    // Larger than the pipe's pieces, so that its copy is written before the rest arrives.
    const std::string ffmpeg_ = test::some_bytes(3 << 20);
    const std::string ffprobe_ = "the ffprobe";
    std::string archive_;
};

// The first tool is out before the archive's end has arrived; nothing is in place until the
// verified archive's tools are placed.
TEST_F(UnpackArriving, TakesToolsOutBeforeTheArchiveIsCompleteAndPlacesNothing) {
    Status result = Ok{};
    std::thread reader([&] { result = unpack_arriving_tools(body_, folder(), wanted(), job_); });
    const size_t most = archive_.size() * 9 / 10;
    feed(0, most);
    const fs::path ffmpeg_out = unpacking_path(folder() / "ffmpeg");
    EXPECT_TRUE(test::eventually([&] {
        std::error_code error;
        return fs::file_size(ffmpeg_out, error) == ffmpeg_.size() && !error;
    })) << "ffmpeg was not out before the archive's end";
    feed(most, archive_.size());
    body_.end(true);
    reader.join();
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(test::names_in(folder()),
              (std::set<std::string>{"ffmpeg.unpacking", "ffprobe.unpacking"}));
    EXPECT_EQ(job_.snapshot().stage, "") << "the download's line stays";

    test::write_file(folder() / "ffmpeg.tar.xz", archive_);
    Status placed = place_unpacked_tools(folder() / "ffmpeg.tar.xz", wanted());
    ASSERT_TRUE(placed.ok()) << placed.error();
    EXPECT_EQ(test::names_in(folder()), (std::set<std::string>{"ffmpeg", "ffprobe"}));
    EXPECT_TRUE(test::read_file(folder() / "ffmpeg") == ffmpeg_);
    EXPECT_EQ(test::read_file(folder() / "ffprobe"), ffprobe_);
}

// A download that ends without the whole archive (cut, or its checksum wrong) ends the reader
// at once and leaves none of what it took out.
TEST_F(UnpackArriving, ADownloadEndedWithoutTheWholeArchiveLeavesNothing) {
    Status result = Ok{};
    std::thread reader([&] { result = unpack_arriving_tools(body_, folder(), wanted(), job_); });
    feed(0, archive_.size() / 2);
    body_.end(false);
    reader.join();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Archive incomplète");
    EXPECT_TRUE(fs::is_empty(folder()));
    EXPECT_TRUE(body_.push("later pieces are dropped"));
}

}  // namespace
}  // namespace zv::tools
