// The open action of a finished job through the real program, on a system where nothing opens
// folders: no file manager on a session bus and no xdg-open on PATH.
#include "app/linux/real_program_fixture.h"

namespace zv::app {
namespace {

// The open action's line in letters of its size, as the headless toolkit draws it for `done`
// once nothing could open the folder.
test::InkMask unopened_folder_line(const job::Done& done) {
    test::AppDriver driver;
    driver.open_the_row();
    driver.show(done, 1.0);
    driver.app.folder_unshown_for->store(1.0);
    driver.frame_at(3.0);
    driver.app.particles.clear();
    const std::vector<test::Quad> quads = driver.frame_at(3.05);
    const ui::ScreenLayout layout = driver.layout();
    const float y = ui::panel_geometry(layout).open_y;
    std::vector<test::Quad> line;
    for (const test::Quad& q : test::HeadlessScreen::glyphs_in(
             quads, *driver.screen.fonts().font(ui::Face::Body, ui::OPEN_ACTION_SIZE))) {
        if (q.rect.top < y + 10 && q.rect.bottom > y - 10)
            line.push_back(q);
    }
    const ui::Rect box = test::bounding_box(line);
    return test::glyph_mask(driver.screen, line, box.grown(3.0f).intersected(layout.screen));
}

TEST_F(RealProgram, SaysOnScreenWhenNothingOpensTheFolder) {
    // The tools are in the data folder; PATH holds nothing, xdg-open least of all.
    const test::TempDir empty{"zv-path"};
    extra_environment_.emplace_back("PATH", empty.path().string());
    start();
    ASSERT_TRUE(window_);
    type_link(server_.url("sample.mp4"));
    press_download();
    const job::Done done{out_ / "sample.mp4"};
    const test::InkMask done_line = panel_line(done);
    ASSERT_TRUE(shows(matching(done_line)))
        << test::mismatches(last_, done_line) << " pixels differ";
    std::optional<test::MapItem> open;
    ASSERT_TRUE(test::eventually([&] { return (open = items_.item("open")).has_value(); }, 30s))
        << items_.text();
    click({open->centre_x(), open->centre_y()});
    // Off the action, which the pointer over it draws inverted.
    xdotool({"mousemove", std::to_string(window_->left + 5), std::to_string(window_->top + 5)});
    ASSERT_TRUE(map_shows("pointer up 5 5")) << items_.text();
    const test::InkMask notice = unopened_folder_line(done);
    ASSERT_GT(notice.inked(), 50);
    EXPECT_TRUE(shows(matching(notice))) << test::mismatches(last_, notice) << " pixels differ";
    save("no-file-manager");
    EXPECT_EQ(test::entries_of(out_), std::vector<std::string>{"sample.mp4"});
}

}  // namespace
}  // namespace zv::app
