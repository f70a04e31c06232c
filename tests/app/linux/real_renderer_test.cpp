// The window draws with the toolkit's OpenGL 3 backend, and with its OpenGL 2 backend where the
// driver offers no OpenGL 3 (Mesa told to offer 2.1 only) or when ZV_RENDERER asks for it: the
// same pixels either way, and a job runs. With no OpenGL at all the program says so in a dialog and one line.
#include "app/linux/real_program_fixture.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;

struct RendererCase {
    const char* name;
    const char* renderer;     // what the program's item map names
    const char* gl_version;   // what Mesa offers; empty: all it has
    const char* forced;       // ZV_RENDERER; empty: not set
};

void PrintTo(const RendererCase& c, std::ostream* out) { *out << c.name; }

class Renderers : public RealProgram, public ::testing::WithParamInterface<RendererCase> {};

// Pixels of the two pictures that differ at all, outside `skipped` (window pixels).
int pixels_apart(const test::Screenshot& a, const test::Screenshot& b, const ui::Rect& skipped) {
    int apart = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (skipped.contains(ImVec2(static_cast<float>(x), static_cast<float>(y))))
                continue;
            const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 3;
            apart += a.rgb.compare(at, 3, b.rgb, at, 3) != 0 ? 1 : 0;
        }
    }
    return apart;
}

TEST_P(Renderers, DrawTheFirstScreenOfThePictureAndAJobToItsFile) {
    if (*GetParam().gl_version != '\0') {
        extra_environment_ = {{"MESA_GL_VERSION_OVERRIDE", GetParam().gl_version},
                              {"MESA_GLSL_VERSION_OVERRIDE", "120"}};
    }
    if (*GetParam().forced != '\0')
        extra_environment_.emplace_back("ZV_RENDERER", GetParam().forced);
    start();
    ASSERT_TRUE(window_);
    EXPECT_TRUE(map_shows(std::string("renderer ") + GetParam().renderer)) << items_.text();

    // The first screen is docs/idle.png's but for the folder line, which names this test's
    // folder: from the folder's item to the footer's.
    const test::Screenshot reference = test::load_png(fs::path(ZV_SOURCE_DIR) / "docs/idle.png");
    ASSERT_TRUE(reference.complete());
    ASSERT_TRUE(settles([](const test::Screenshot&) { return true; })) << "the intro never ended";
    ASSERT_EQ(std::pair(last_.width, last_.height), std::pair(reference.width, reference.height));
    const std::optional<test::MapItem> folder = items_.item("folder");
    const std::optional<test::MapItem> footer = items_.item("footer");
    ASSERT_TRUE(folder && footer) << items_.text();
    const ui::Rect folder_line{static_cast<float>(folder->left),
                               static_cast<float>(folder->top - 6),
                               static_cast<float>(footer->left),
                               static_cast<float>(folder->top + folder->height + 6)};
    EXPECT_EQ(pixels_apart(last_, reference, folder_line), 0);
    save(std::string("idle-") + GetParam().name);

    type_link(server_.url("sample.mp4"));
    press_download();
    const test::InkMask done = panel_line(job::Done{out_ / "sample.mp4"});
    ASSERT_GT(done.inked(), 50);
    EXPECT_TRUE(shows(matching(done))) << test::mismatches(last_, done) << " pixels differ";
    EXPECT_EQ(test::entries_of(out_), std::vector<std::string>{"sample.mp4"});
}

INSTANTIATE_TEST_SUITE_P(OpenGl, Renderers,
                         ::testing::Values(RendererCase{"opengl3", "opengl3", "", ""},
                                           RendererCase{"opengl2", "opengl2", "2.1", ""},
                                           RendererCase{"forced_opengl2", "opengl2", "", "opengl2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An X server without OpenGL: no backend can start. A dialog says so and stays until it is
// closed; then the program ends with status 1, its one line on standard error.
TEST(NoRenderer, ADialogAndOneLineSayWhyThenStatusOne) {
    const test::VirtualDisplay display(1024, 768, {"-extension", "GLX"});
    const test::TempDir home("zv-no-gl");
    platform::Command command{
        PROGRAM, {}, test::program_environment(display.name(), home / "data", home / "config")};
    command.environment.emplace_back("HOME", home.path().string());
    command.environment.emplace_back("NO_AT_BRIDGE", "1");
    command.environment.emplace_back("GSETTINGS_BACKEND", "memory");
    auto child = platform::ChildProcess::start(command);
    ASSERT_TRUE(child) << child.error();
    platform::ChildProcess& program = child.value();
    platform::FileDescriptor err = program.take_stderr();

    std::optional<test::WindowInfo> dialog;
    ASSERT_TRUE(test::eventually([&] { return (dialog = test::find_window(display)).has_value(); },
                                 60s))
        << "no dialog";
    // Return presses the dialog's button once the dialog has the keyboard, which a key sent
    // while GTK still sets it up may miss: pressed again until the program has ended.
    std::optional<int> status;
    ASSERT_TRUE(test::eventually(
        [&] {
            display.run({"xdotool", "windowfocus", "--sync", std::to_string(dialog->id), "key",
                         "Return"});
            const auto ended = program.wait_for(2s);
            status = ended ? ended.value() : std::nullopt;
            return status.has_value();
        },
        60s))
        << "the dialog stays";
    EXPECT_EQ(status, 1);
    const std::string error = test::read_all(err);
    EXPECT_TRUE(error.starts_with("Error: GLX")) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
}

}  // namespace
}  // namespace zv::app
