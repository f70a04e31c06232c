#include "download/job/playlist_folder.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zv::job {
namespace {

TEST(PlaylistFolder, NamesBothSystemsTake) {
    struct Case {
        std::string title;
        std::string name;
    };
    const Case cases[] = {
        {"Ma Playlist", "Ma Playlist"},
        {"AC/DC: Live? <2024> \"best\" | *", "AC DC Live 2024 best"},
        {"..", "PLAYLIST"},
        {"../../etc", "etc"},
        {" . ", "PLAYLIST"},
        {"", "PLAYLIST"},
        {"con", "con_"},
        {"COM1.txt", "COM1.txt_"},
        {"Line\nfeed\ttab", "Line feed tab"},
        {"Été café 🎵", "Été café 🎵"},
        {std::string(100, 'x'), std::string(80, 'x')},
        {std::string(79, 'x') + " y", std::string(79, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playlist_folder_name(c.title), c.name) << c.title;
}

TEST(PlaylistFolder, AFolderOfThatNameTakesTheFilesAndAFileIsLeftAlone) {
    test::TempDir out("zv-out");
    auto first = make_playlist_folder(out.path(), "Liste");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.value(), out / "Liste");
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
