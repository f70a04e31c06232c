/*
 * Checks how extract_ffmpeg takes ffmpeg and ffprobe out of a release archive and puts them flat
 * into the folder where the archive lies. Tools are first unpacked under temporary names and moved
 * into place once the pass over the archive has ended. A pass that reads to the end removes the
 * archive and installs what it found, even when it then fails for want of ffmpeg; a read error
 * keeps the archive and installs nothing. The general cases run once for every archive format this
 * system reads, and the damaged or encrypted ones on zip alone.
 */
#include "download/tools/ffmpeg_archive.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "download/tools/tool_archive.h"
#include "download/tools/tool_names.h"
#include "support/folder_names.h"
#include "support/make_archive.h"
#include "support/missing_file_text.h"
#include "support/program_permissions.h"
#include "support/progress_job.h"
#include "support/release_site.h"
#include "support/temp_dir.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::make_archive;
using test::names_in;
using test::read_file;

// The tools as this system names them, so the archives are laid out as its release is: the
// Windows run unpacks "ffmpeg.exe" from "ffmpeg-master-latest-win64-gpl/bin/".
const std::string ffmpeg(FFMPEG_NAME);
const std::string ffprobe(FFPROBE_NAME);
const std::string release_folder = test::ffmpeg_release_folder();
// The name of the tool on the other system, which is no match here.
std::string other_systems(const std::string& name) {
    // "ffmpeg" becomes "ffmpeg.exe" and the reverse; 4 is the length of ".exe".
    return name.ends_with(".exe") ? name.substr(0, name.size() - 4) : name + ".exe";
}
// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold.
std::string upper(std::string name) {
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// One parameter of the ExtractFfmpeg suite: the kind of archive and the options make_archive needs
// for it, such as "--stored" for a zip whose entries are not compressed.
struct Format {
    std::string name;  // as make_archive takes it
    std::vector<std::string> options;
};

// The formats this system's archive reader reads: the Windows build's reads no xz, which no
// Windows release uses.
std::vector<Format> readable_formats() {
    // Zip comes twice because compressed and stored entries are read differently.
    std::vector<Format> formats = {{"zip", {}}, {"zip", {"--stored"}}};
    if (FFMPEG_ARCHIVE.ends_with(".tar.xz"))
        formats.push_back({"tar.xz", {}});
    return formats;
}

// The archive is made inside bin_, beside the tools it yields, so a single look at the names in
// bin_ shows both what was installed and whether the archive was removed.
class ExtractFfmpeg : public ::testing::TestWithParam<Format> {
  protected:
    // Makes bin/ffmpeg.<format> from `entries` and extracts it.
    Status extract(const std::vector<std::string>& entries, std::vector<std::string> options = {}) {
        // Options have to come before the entries: the caller's first, then those of the format,
        // then the entries.
        options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
        options.insert(options.end(), entries.begin(), entries.end());
        make_archive(archive(), GetParam().name, options);
        return extract_ffmpeg(archive(), job_);
    }
    fs::path archive() const { return bin_ / ("ffmpeg." + GetParam().name); }

    test::TempDir bin_{"zv-bin"};
    test::ProgressJob job_;
};

TEST_P(ExtractFfmpeg, CopiesBothToolsFlatFromAVersionedBinFolder) {
    // The record as a finished download leaves it. The checks at the end show that extraction
    // changes the stage and the indeterminate flag, and leaves detail and progress alone.
    job_.with_lock([](job::JobState& state) {
        state.stage = "INSTALLATION FFMPEG";
        state.detail = "PREMIER LANCEMENT · 80,0 MO · 9,9 MO/S";
        state.progress = 1.0f;
    });
    const std::string bin = release_folder + "/bin/";
    Status result = extract({release_folder + "/", bin, bin + ffmpeg + "=the ffmpeg",
                             bin + ffprobe + "=the ffprobe", bin + "ffplay=not wanted",
                             release_folder + "/doc/ffmpeg.html=not wanted", "LICENSE.txt=gpl"});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{ffmpeg, ffprobe}));
    EXPECT_EQ(read_file(bin_ / ffmpeg), "the ffmpeg");
    EXPECT_EQ(read_file(bin_ / ffprobe), "the ffprobe");
    EXPECT_EQ(fs::status(bin_ / ffmpeg).permissions(), test::PROGRAM_PERMISSIONS);
    EXPECT_EQ(fs::status(bin_ / ffprobe).permissions(), test::PROGRAM_PERMISSIONS);
    const job::JobState state = job_.snapshot();
    EXPECT_EQ(state.stage, "EXTRACTION FFMPEG");
    EXPECT_TRUE(state.indeterminate);
    EXPECT_EQ(state.detail, "PREMIER LANCEMENT · 80,0 MO · 9,9 MO/S")
        << "left as the download left it";
    EXPECT_EQ(state.progress, 1.0f);
}

TEST_P(ExtractFfmpeg, ReadsBackslashesAsFoldersAndKeepsTheLastOfAName) {
    // Only the last part of a path decides, with either slash. Both "old\bin\" and "new/" hold an
    // ffmpeg, and the later entry replaces the earlier, so the content is "last".
    Status result = extract({"old\\bin\\" + ffmpeg + "=first", "new\\bin\\" + ffprobe + "=probe",
                             "new/" + ffmpeg + "=last"});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(read_file(bin_ / ffmpeg), "last");
    EXPECT_EQ(read_file(bin_ / ffprobe), "probe");
}

TEST_P(ExtractFfmpeg, SkipsFoldersAndNearNames) {
    // Folders named like the tools, another letter case, the other system's name and longer names
    // are all passed over. No real ffprobe is among the entries and the result is still a success:
    // ffmpeg alone is required.
    Status result =
        extract({"tools/" + ffmpeg + "/", "tools/" + ffprobe + "/", upper(ffmpeg) + "=case",
                 other_systems(ffmpeg) + "=other system", ffmpeg + "2=longer",
                 "bin/" + ffprobe + ".txt=text", "bin/" + ffmpeg + "=real"});
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{ffmpeg}));
    EXPECT_EQ(read_file(bin_ / ffmpeg), "real");
}

TEST_P(ExtractFfmpeg, FailsWithoutFfmpegAfterAFullPass) {
    // The ffprobe that was found is installed although the result is an error.
    Status result = extract({"bin/" + ffprobe + "=probe", "bin/ffplay=play"});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "ffmpeg introuvable dans l'archive");
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{ffprobe})) << "the archive is gone";
}

// A stopped extraction's unpacking files never reach their place.
TEST_P(ExtractFfmpeg, MovesOnlyWhatThisPassUnpackedIntoPlace) {
    // Leftovers under the temporary names. This pass unpacks no ffmpeg, so the old one must be
    // neither installed nor kept, and the old ffprobe must give way to the new content.
    test::write_file(unpacking_path(bin_ / ffmpeg), "from a stopped pass");
    test::write_file(unpacking_path(bin_ / ffprobe), "from a stopped pass");
    Status result = extract({"bin/" + ffprobe + "=probe"});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "ffmpeg introuvable dans l'archive");
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{ffprobe}));
    EXPECT_EQ(read_file(bin_ / ffprobe), "probe");
}

TEST_P(ExtractFfmpeg, KeepsATruncatedArchiveAndInstallsNothingHalfWritten) {
    std::string big(600 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 5);
    test::write_file(bin_ / "big", big);
    std::vector<std::string> options = GetParam().options;
    options.insert(options.end(),
                   {"bin/" + ffmpeg + "=@" + (bin_ / "big").string(), "bin/" + ffprobe + "=probe"});
    make_archive(archive(), GetParam().name, options);
    // Removed before the extraction so that the final check of the folder can expect the archive's
    // name alone.
    fs::remove(bin_ / "big");
    // Half of the archive is gone, so the read breaks off before the end. That differs from a
    // complete pass without ffmpeg: the archive stays and no temporary file is left.
    fs::resize_file(archive(), fs::file_size(archive()) / 2);
    Status result = extract_ffmpeg(archive(), job_);
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{archive().filename().string()}));
}

// Test names may hold only letters, digits and underscores, so "tar.xz" cannot serve as it is, and
// the two zip formats need different names; an empty option list marks the compressed one.
INSTANTIATE_TEST_SUITE_P(Formats, ExtractFfmpeg, ::testing::ValuesIn(readable_formats()),
                         [](const auto& info) {
                             return info.param.name == "tar.xz"  ? std::string("TarXz")
                                    : info.param.options.empty() ? std::string("ZipDeflate")
                                                                 : std::string("ZipStored");
                         });

// Has no format parameter: the faults are made with make_archive options used here on zip files.
class ExtractFfmpegFaults : public ::testing::Test {
  protected:
    fs::path zip() const { return bin_ / "ffmpeg.zip"; }
    test::TempDir bin_{"zv-bin"};
    test::ProgressJob job_;
};

// The reader only warns about a stored entry whose CRC does not match; that is a failure here.
TEST_F(ExtractFfmpegFaults, RefusesAnEntryWhoseChecksumFails) {
    // The intact ffprobe comes first, so it is fully unpacked when the damaged ffmpeg is met. It
    // must not be installed either: tools move into place only after the whole pass has succeeded.
    make_archive(zip(), "zip",
                 {"--stored", "--damage", "bin/" + ffmpeg, "bin/" + ffprobe + "=probe",
                  "bin/" + ffmpeg + "=damaged"});
    Status result = extract_ffmpeg(zip(), job_);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("CRC"), std::string::npos) << result.error();
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{"ffmpeg.zip"}))
        << "neither the tool completed before nor the damaged one is installed";
}

TEST_F(ExtractFfmpegFaults, StopsAtAnEncryptedEntryWhereverItLies) {
    // The encrypted entry is no tool and follows a readable ffmpeg, yet it ends the pass. The
    // error must not be the one for a missing ffmpeg, which would hide the cause.
    make_archive(zip(), "zip",
                 {"--encrypt", "doc/readme", "bin/" + ffmpeg + "=tool",
                  "doc/readme=a secret text of some length"});
    Status result = extract_ffmpeg(zip(), job_);
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
    EXPECT_NE(result.error(), "ffmpeg introuvable dans l'archive");
    EXPECT_EQ(names_in(bin_.path()), (std::set<std::string>{"ffmpeg.zip"}))
        << "the ffmpeg read before it is not installed without its ffprobe";
}

TEST_F(ExtractFfmpegFaults, ReportsWhatCannotBeOpened) {
    Status missing = extract_ffmpeg(zip(), job_);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), test::missing_file_text());

    // A web page saved under the archive's name: the file exists but is no archive, and it is left
    // where it is.
    test::write_file(zip(), "<html>Not Found</html>");
    Status not_an_archive = extract_ffmpeg(zip(), job_);
    ASSERT_FALSE(not_an_archive.ok());
    EXPECT_FALSE(not_an_archive.error().empty());
    EXPECT_TRUE(fs::exists(zip()));
    EXPECT_EQ(job_.snapshot().stage, "EXTRACTION FFMPEG");
}

}  // namespace
}  // namespace zv::tools
