// The names the program gives in the user's folder, by the rules of both systems whichever it
// runs on: a disk may go from one to the other, and the Windows build runs this same code.
#include "download/job/place/portable_name.h"

#include <gtest/gtest.h>

#include <string>

#include "download/job/place/finished_file.h"
#include "platform/path_text.h"
#include "platform/utf8_text.h"
#include "support/repeated_text.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

using test::repeated;

// UTF-16 code units of well-formed UTF-8: what NTFS counts.
std::size_t utf16_units(std::string_view text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

TEST(PortableName, DeviceNamesCountThePartBeforeTheFirstDot) {
    struct Case {
        const char* name;
        bool device;
    };
    const Case cases[] = {
        {"CON", true},         {"con", true},      {"aux.txt", true},      {"CON.mp4", true},
        {"LPT1.tar.gz", true}, {"nul .mp3", true}, {"COM9", true},         {"com\u00B9.wav", true},
        {"COM0", false},       {"COM10", false},   {"CONSOLE.mp4", false}, {"xaux.txt", false},
        {".aux", false},       {"LPT", false},     {"Prn_", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_device_name(c.name), c.device) << c.name;
}

TEST(PortableName, FileNamesLoseBidiControlsAndDeviceNamesAndFitTheirBytes) {
    const std::string emoji = "\U0001F3B5";  // 4 bytes, 2 UTF-16 units
    const std::string long_emoji = repeated(emoji, 70);
    struct Case {
        std::string name;
        std::size_t bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"Ma vidéo.mp4", 228, "Ma vidéo.mp4"},
        {"aux.mp4", 228, "aux_.mp4"},
        {"CON.mp4", 228, "CON_.mp4"},
        {"LPT1.tar.gz.mp3", 228, "LPT1_.tar.gz.mp3"},
        {"nul", 228, "nul_"},
        // "evil\u202Efdp.exe" would read "evilexe.pdf".
        {"evil\u202Efdp.exe.mp4", 228, "evilfdp.exe.mp4"},
        {"\u200Ea\u200Fb\u061Cc\u202Ad\u202Be\u202Cf\u202Dg\u2066h\u2067i\u2068j\u2069k.wav", 228,
         "abcdefghijk.wav"},
        // Cut on a character boundary, the extension whole.
        {long_emoji + ".mp4", 228, repeated(emoji, 56) + ".mp4"},
        {"ab" + long_emoji + ".mp4", 11, "ab\U0001F3B5.mp4"},
        {"\xFF.mp4", 228, "\uFFFD.mp4"},
    };
    for (const Case& c : cases) {
        const std::string made =
            platform::path_text(portable_file_name(platform::path_from_text(c.name), c.bytes));
        EXPECT_EQ(made, c.expected) << c.name;
        EXPECT_LE(made.size(), c.bytes);
    }
}

TEST(PortableName, FirstBytesEndOnAWholeCharacter) {
    const std::string cjk = "日本語";  // 3 bytes each
    EXPECT_EQ(platform::first_bytes(cjk, 9), cjk);
    EXPECT_EQ(platform::first_bytes(cjk, 8), "日本");
    EXPECT_EQ(platform::first_bytes(cjk, 2), "");
    EXPECT_EQ(utf16_units(platform::first_bytes(repeated("\U0001F600", 100), NAME_BYTES)), 126u);
}

// The finished file takes the name by these rules, which the other system would refuse or
// show reversed, whichever system made it.
TEST(PortableName, TheFinishedFileTakesThePortableName) {
    struct Case {
        std::string made, placed;
    };
    const Case cases[] = {
        {"aux.mp4", "aux_.mp4"},
        {"CON.txt.mp3", "CON_.txt.mp3"},
        {"Clip \u202Egpj.mp4", "Clip gpj.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        test::TempDir scratch("zv-job");
        test::TempDir out("zv-out");
        const JobFolders folders{scratch / "parts", scratch / "made", out.path()};
        // As yt-dlp leaves it: in the first video's own folder.
        const fs::path made =
            folders.made / VIDEO_FOLDER_SAMPLE / platform::path_from_text(c.made);
        fs::create_directories(made.parent_path());
        test::write_file(made, "media");
        // Windows itself takes a device name for its device: there yt-dlp cannot have made it.
        if (!fs::is_regular_file(made))
            continue;
        SharedJob job;
        const JobOutcome outcome = place_finished_file(made, folders, job);
        ASSERT_TRUE(std::holds_alternative<Success>(outcome));
        const fs::path placed = out / platform::path_from_text(c.placed);
        EXPECT_EQ(std::get<Success>(outcome).final_path, placed);
        EXPECT_EQ(test::read_file(placed), "media");
    }
}

}  // namespace
}  // namespace zv::job
