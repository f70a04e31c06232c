// What the real program's window draws and opens: a title in the fallback font, a long folder
// at the narrowest width, the folder dialog.
#include "app/linux/real_program_fixture.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;

// A title in a script the embedded fonts lack shows in the fallback pixel font while it runs.
TEST_F(RealProgram, DrawsAJapaneseTitleWhileItDownloads) {
    // One character, so that the whole link fits the field.
    fs::copy_file(media_ / "long.mp4", media_ / "夜.mp4");
    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("held/夜.mp4"));
    press_download();
    const test::InkMask title = title_line("夜");
    ASSERT_GT(title.inked(), 20);
    EXPECT_TRUE(shows(matching(title))) << test::mismatches(last_, title) << " pixels differ";
    save("running-cjk");
    press_download();  // the cancel: nothing more to see
}

// At the narrowest window a long folder is shortened in its middle and "[CHANGER]" stays whole.
TEST_F(RealProgram, AtItsNarrowestALongFolderLeavesRoomForItsAction) {
    const fs::path folder =
        home_ / "Documents/Archives de la famille/Enregistrements des concerts/2026/Musique";
    fs::create_directories(folder);
    std::ofstream(data_.bin().parent_path() / "config.txt")
        << "dir=" << folder.string() << "\nfmt=mp4\n";
    start();
    ASSERT_TRUE(window_);
    xdotool({"windowsize", "--sync", std::to_string(window_->id), "760", "500"});
    ASSERT_TRUE(test::eventually([&] {
        window_ = test::find_window(display_);
        return window_ && window_->width == 760;
    })) << "the window kept its size";
    const test::InkMask line = change_action(folder, {760.0f, 500.0f});
    ASSERT_GT(line.inked(), 20);
    EXPECT_TRUE(settles(matching(line))) << test::mismatches(last_, line) << " pixels differ";
    save("folder-760");
}

// "[CHANGER]" opens the folder dialog titled in French and belonging to the program's window,
// which GTK does not know as one of its own; Escape closes it.
// The first screen maps only what it draws with: the dialog's toolkit comes with the dialog, and
// the downloads' libraries with the first download that needs them.
TEST_F(RealProgram, TheFolderDialogBelongsToTheWindow) {
    start();
    ASSERT_TRUE(window_);
    const std::set<std::string> at_start =
        test::mapped_libraries(static_cast<int>(program_->pid()));
    ASSERT_TRUE(test::maps(at_start, "libglfw.so")) << "the program's maps were not read";
    for (const char* library : {"libgtk-3.so", "libcurl.so", "libarchive.so", "libcrypto.so"})
        EXPECT_FALSE(test::maps(at_start, library)) << library << " is mapped at the start";
    test::AppDriver driver(out_, job::OutputFormat::Mp4, {980.0f, 620.0f});
    driver.open_the_row();
    const auto action = driver.text_starting(driver.frame(), 13, "[CHANGER]");
    ASSERT_EQ(action.text, "[CHANGER]");
    take_keyboard();
    // The click opens the dialog, in which the program waits.
    press(test::centre_of(action.box));
    const auto dialog = [&] {
        const test::ToolRun run =
            display_.run({"xdotool", "search", "--onlyvisible", "--name", "^CHOISIR LE DOSSIER$"});
        return run.out.substr(0, run.out.find('\n'));
    };
    std::string shown;
    ASSERT_TRUE(test::eventually([&] { return !(shown = dialog()).empty(); }, 60s))
        << "no dialog titled CHOISIR LE DOSSIER";
    EXPECT_TRUE(
        test::maps(test::mapped_libraries(static_cast<int>(program_->pid())), "libgtk-3.so"));
    const test::ToolRun owner = display_.run({"xprop", "-id", shown, "WM_TRANSIENT_FOR"});
    // Closed before anything is checked: the program waits in the dialog until then.
    xdotool({"windowfocus", "--sync", shown, "key", "Escape"});
    EXPECT_TRUE(test::eventually([&] { return dialog().empty(); }, 60s)) << "the dialog stays";
    const std::size_t hex = owner.out.rfind("0x");
    ASSERT_NE(hex, std::string::npos) << owner.out;
    EXPECT_EQ(std::stoul(owner.out.substr(hex), nullptr, 16), window_->id) << owner.out;
}

}  // namespace
}  // namespace zv::app
