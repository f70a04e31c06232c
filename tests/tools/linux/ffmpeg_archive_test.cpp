/*
 * Packs small archives with known entries, runs extract_ffmpeg on them and checks what is left in
 * the folder, what the job shows and which error comes back. The archive is built in the same
 * folder that receives the tools, so one listing of names shows the installed tools, any leftovers
 * and whether the archive was removed. Cases that hold for every format run once per Format
 * through ExtractFfmpeg; ExtractFfmpegFaults covers damaged, encrypted and unreadable ZIPs. An
 * archive read to its end is removed, even when ffmpeg was not in it, while one that stops the
 * pass stays and installs nothing.
 */
#include "download/tools/ffmpeg_archive.h"

#include <gtest/gtest.h>

#include <set>

#include "support/linux/folder_names.h"
#include "support/linux/make_archive.h"
#include "support/temp_dir.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::make_archive;
using test::names_in;
using test::read_file;

// The name alone does not identify a case: both ZIP variants are called "zip", and only the
// "--stored" option tells them apart.
struct Format {
    std::string name;  // as make_archive takes it
    std::vector<std::string> options;
};

class ExtractFfmpeg : public ::testing::TestWithParam<Format> {
  protected:
    // Makes bin/ffmpeg.<format> from `entries` and extracts it.
    Status extract(const std::vector<std::string>& entries, std::vector<std::string> options = {}) {
        // Options and entries travel to make_archive in one list, options first. An entry reads
        // path=content, path=@file takes the content from a file, and a path ending in a slash is
        // a folder.
        options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
        options.insert(options.end(), entries.begin(), entries.end());
        make_archive(archive(), GetParam().name, options);
        return extract_ffmpeg(archive(), job_);
    }
    fs::path archive() const { return bin_ / ("ffmpeg." + GetParam().name); }

    test::TempDir bin_{"zv-bin"};
    job::SharedJob job_;
};

TEST_P(ExtractFfmpeg, CopiesBothToolsFlatFromAVersionedBinFolder) {
    // Puts the job in the state a finished download leaves, so the checks below can tell which
    // fields extraction replaces (stage, indeterminate) and which it must not touch (detail,
    // progress).
    job_.with_lock([](job::JobState& state) {
        state.stage = "INSTALLATION FFMPEG";
        state.detail = "PREMIER LANCEMENT · 80,0 MO · 9,9 MO/S";
        state.progress = 1.0f;
    });
    Status result = extract({"ffmpeg-n7.1-latest/", "ffmpeg-n7.1-latest/bin/",
                             "ffmpeg-n7.1-latest/bin/ffmpeg=the ffmpeg",
                             "ffmpeg-n7.1-latest/bin/ffprobe=the ffprobe",
                             "ffmpeg-n7.1-latest/bin/ffplay=not wanted",
                             "ffmpeg-n7.1-latest/doc/ffmpeg.html=not wanted", "LICENSE.txt=gpl"});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{"ffmpeg", "ffprobe"}));
    EXPECT_EQ(read_file(bin_ / "ffmpeg"), "the ffmpeg");
    EXPECT_EQ(read_file(bin_ / "ffprobe"), "the ffprobe");
    EXPECT_EQ(fs::status(bin_ / "ffmpeg").permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(bin_ / "ffprobe").permissions(), fs::perms(0755));
    const job::JobState state = job_.snapshot();
    EXPECT_EQ(state.stage, "EXTRACTION FFMPEG");
    EXPECT_TRUE(state.indeterminate);
    EXPECT_EQ(state.detail, "PREMIER LANCEMENT · 80,0 MO · 9,9 MO/S")
        << "left as the download left it";
    EXPECT_EQ(state.progress, 1.0f);
}

TEST_P(ExtractFfmpeg, ReadsBackslashesAsFoldersAndKeepsTheLastOfAName) {
    // The C++ escapes give single backslashes in the entry names. Both ffmpeg entries reduce to
    // the same file name although their folders differ, so the later one replaces "first".
    Status result =
        extract({"old\\bin\\ffmpeg=first", "new\\bin\\ffprobe=probe", "new/ffmpeg=last"});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(read_file(bin_ / "ffmpeg"), "last");
    EXPECT_EQ(read_file(bin_ / "ffprobe"), "probe");
}

TEST_P(ExtractFfmpeg, SkipsFoldersAndNearNames) {
    Status result = extract({"tools/ffmpeg/", "tools/ffprobe/", "FFMPEG=case", "ffmpeg.exe=windows",
                             "ffmpeg2=longer", "bin/ffprobe.txt=text", "bin/ffmpeg=real"});
    ASSERT_TRUE(result.ok()) << result.error();
    // A missing ffprobe is no error; only a missing ffmpeg fails the extraction.
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{"ffmpeg"}));
    EXPECT_EQ(read_file(bin_ / "ffmpeg"), "real");
}

TEST_P(ExtractFfmpeg, FailsWithoutFfmpegAfterAFullPass) {
    Status result = extract({"bin/ffprobe=probe", "bin/ffplay=play"});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "ffmpeg introuvable dans l'archive");
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{"ffprobe"})) << "the archive is gone";
}

// A stopped extraction's unpacking files never reach their place.
TEST_P(ExtractFfmpeg, MovesOnlyWhatThisPassUnpackedIntoPlace) {
    // ffmpeg.unpacking has no matching entry in the archive, so moving whatever lies under a
    // working name would install stale content and hide the missing ffmpeg. Both leftovers must
    // also be gone afterwards.
    test::write_file(bin_ / "ffmpeg.unpacking", "from a stopped pass");
    test::write_file(bin_ / "ffprobe.unpacking", "from a stopped pass");
    Status result = extract({"bin/ffprobe=probe"});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "ffmpeg introuvable dans l'archive");
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{"ffprobe"}));
    EXPECT_EQ(read_file(bin_ / "ffprobe"), "probe");
}

TEST_P(ExtractFfmpeg, KeepsATruncatedArchiveAndInstallsNothingHalfWritten) {
    std::string big(600 * 1024, '\0');
    // A fixed pattern that keeps the low eight bits: i = 1 gives 7919 >> 5 = 247, and i = 2 gives
    // 494, stored as 238. It repeats every 8192 bytes.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 5);
    test::write_file(bin_ / "big", big);
    std::vector<std::string> options = GetParam().options;
    options.insert(options.end(), {"bin/ffmpeg=@" + (bin_ / "big").string(), "bin/ffprobe=probe"});
    // Built here instead of through extract(), because the archive has to be cut between its
    // making and its extraction.
    make_archive(archive(), GetParam().name, options);
    // The source file must go before the extraction, or the exact comparison of names at the end
    // would find it.
    fs::remove(bin_ / "big");
    // ffmpeg comes first and is by far the larger entry: stored, it fills 600 KiB, so the cut near
    // 300 KiB falls inside its data and ffprobe is lost entirely.
    fs::resize_file(archive(), fs::file_size(archive()) / 2);
    Status result = extract_ffmpeg(archive(), job_);
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{archive().filename().string()}));
}

INSTANTIATE_TEST_SUITE_P(Formats, ExtractFfmpeg,
                         ::testing::Values(Format{"zip", {}}, Format{"zip", {"--stored"}},
                                           Format{"tar.xz", {}}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so "tar.xz" cannot serve as it is and the two ZIP cases
                             // are told apart by their options.
                             return info.param.name == "tar.xz"  ? std::string("TarXz")
                                    : info.param.options.empty() ? std::string("ZipDeflate")
                                                                 : std::string("ZipStored");
                         });

class ExtractFfmpegFaults : public ::testing::Test {
  protected:
    fs::path zip() const { return bin_ / "ffmpeg.zip"; }
    test::TempDir bin_{"zv-bin"};
    job::SharedJob job_;
};

// The reader only warns about a stored entry whose CRC does not match; that is a failure here.
TEST_F(ExtractFfmpegFaults, RefusesAnEntryWhoseChecksumFails) {
    // ffprobe lies before the damaged entry, so one tool is already complete when the checksum
    // fails; the pass must still not install it.
    make_archive(zip(), "zip",
                 {"--stored", "--damage", "bin/ffmpeg", "bin/ffprobe=probe", "bin/ffmpeg=damaged"});
    Status result = extract_ffmpeg(zip(), job_);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("CRC"), std::string::npos) << result.error();
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{"ffmpeg.zip"}))
        << "neither the tool completed before nor the damaged one is installed";
}

TEST_F(ExtractFfmpegFaults, StopsAtAnEncryptedEntryWhereverItLies) {
    // The encrypted entry is not a wanted tool and comes after ffmpeg, so a pass that skipped
    // unwanted entries unchecked, or ended at ffmpeg, would succeed here.
    make_archive(
        zip(), "zip",
        {"--encrypt", "doc/readme", "bin/ffmpeg=tool", "doc/readme=a secret text of some length"});
    Status result = extract_ffmpeg(zip(), job_);
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
    // The error must come from the encrypted entry, not from a full pass that ended without
    // finding ffmpeg.
    EXPECT_NE(result.error(), "ffmpeg introuvable dans l'archive");
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{"ffmpeg.zip"}))
        << "the ffmpeg read before it is not installed without its ffprobe";
}

TEST_F(ExtractFfmpegFaults, ReportsWhatCannotBeOpened) {
    // Nothing has been written at this path yet, so the error is the system's own text for a
    // missing file.
    Status missing = extract_ffmpeg(zip(), job_);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "No such file or directory");

    // An error page saved under the archive's name: the extraction fails with some message, and
    // the file is kept.
    test::write_file(zip(), "<html>Not Found</html>");
    Status not_an_archive = extract_ffmpeg(zip(), job_);
    ASSERT_FALSE(not_an_archive.ok());
    EXPECT_FALSE(not_an_archive.error().empty());
    EXPECT_TRUE(fs::exists(zip()));
    // The stage is shown even though neither call found an archive it could read.
    EXPECT_EQ(job_.snapshot().stage, "EXTRACTION FFMPEG");
}

}  // namespace
}  // namespace zv::tools
