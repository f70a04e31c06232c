/*
 * Checks how a playlist title becomes a folder name and how that folder is then made inside the
 * output folder. The first test feeds titles to the naming function alone, while the other two
 * call the maker on a fresh temporary folder and look at the path it returns. That path is the
 * plain name when it is free or already a folder, and the name with a number when a file holds it.
 */
#include "download/job/place/playlist_folder.h"

#include <gtest/gtest.h>

#include "platform/path_text.h"
#include "support/repeated_text.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

using test::repeated;

TEST(PlaylistFolder, NamesBothSystemsTake) {
    struct Case {
        std::string title;
        std::string name;
    };
    // Forbidden characters act as spaces, runs of spaces shrink to one, and dots and spaces at the
    // ends go; a title with nothing left becomes PLAYLIST. The last row cuts 81 characters to 80,
    // which leaves a space at the end, so 79 remain.
    const Case cases[] = {
        {"Ma Playlist", "Ma Playlist"},
        {"AC/DC: Live? <2024> \"best\" | *", "AC DC Live 2024 best"},
        {"..", "PLAYLIST"},
        {"../../etc", "etc"},
        {" . ", "PLAYLIST"},
        {"", "PLAYLIST"},
        {"con", "con_"},
        // The device rule looks at the part before the first dot.
        {"COM1.txt", "COM1_.txt"},
        {"aux.txt", "aux_.txt"},
        {"CON.mp4", "CON_.mp4"},
        {"LPT1.tar.gz", "LPT1_.tar.gz"},
        {"Mix \u202E4pm.exe", "Mix 4pm.exe"},
        {"\u2067\u0645\u0632\u064A\u062C\u2069 2024", "\u0645\u0632\u064A\u062C 2024"},
        {"Line\nfeed\ttab", "Line feed tab"},
        {"Été café 🎵", "Été café 🎵"},
        {std::string(100, 'x'), std::string(80, 'x')},
        {std::string(79, 'x') + " y", std::string(79, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playlist_folder_name(c.title), c.name) << c.title;
}

// 80 characters of emoji or CJK pass the 255 bytes a name may take: the name is cut on a whole
// character, with room for a number, and the folder is made.
TEST(PlaylistFolder, ALongTitleInFewBytesPerCharacterStillMakesItsFolder) {
    // 70 notes of 4 bytes are 280 bytes though under 80 characters; the mixed title is 90
    // characters and 300 bytes, and its first 80 characters would still take 266.
    const std::string emoji = repeated("\U0001F3B5", 70);
    const std::string mixed = repeated("\u97F3\u697D\U0001F3B6", 30);
    for (const std::string& title : {emoji, mixed}) {
        SCOPED_TRACE(title);
        const std::string name = playlist_folder_name(title);
        // The suffix takes 6 bytes, so the name may have 249 at most; the lower bound catches a
        // cut made too early.
        EXPECT_LE(name.size() + std::string(" (999)").size(), 255u);
        EXPECT_GT(name.size(), 240u);
        EXPECT_TRUE(title.starts_with(name));
        test::TempDir out("zv-out");
        // A plain file under the cut name forces the numbered folder, so the suffix is tried on a
        // name already near the limit.
        test::write_file(out / platform::path_from_text(name), "a file");
        auto folder = make_playlist_folder(out.path(), title);
        ASSERT_TRUE(folder) << folder.error();
        EXPECT_EQ(folder.value(), out / platform::path_from_text(name + " (2)"));
        test::write_file(folder.value() / "a.mp4", "media");
    }
}

TEST(PlaylistFolder, AFolderOfThatNameTakesTheFilesAndAFileIsLeftAlone) {
    test::TempDir out("zv-out");
    auto first = make_playlist_folder(out.path(), "Liste");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.value(), out / "Liste");
    // The second call finds the folder of the first and returns it, with no "(2)".
    auto again = make_playlist_folder(out.path(), "Liste");
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value(), out / "Liste");
    test::write_file(out / "Autre", "a file");
    auto beside = make_playlist_folder(out.path(), "Autre");
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside.value(), out / "Autre (2)");
    EXPECT_EQ(test::read_file(out / "Autre"), "a file");
}

}  // namespace
}  // namespace zv::job
