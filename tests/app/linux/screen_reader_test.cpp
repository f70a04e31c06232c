// The program through a screen reader's eyes: on a session bus and an accessibility bus of the
// case's own, a real AT-SPI client (pyatspi, as Orca uses it) reads the tree, types the link,
// picks MP3, starts the job by the button's action, follows the bar and hears the job's end,
// while Debian's yt-dlp and ffmpeg fetch from the server on 127.0.0.1.
#include <atomic>
#include <thread>

#include "app/linux/real_program_fixture.h"
#include "platform/command_output.h"
#include "platform/program_search.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;

class ScreenReader : public RealProgram {
  protected:
    ScreenReader() {
        // The session bus, then the accessibility bus's launcher on it, as a desktop starts them.
        const fs::path socket = home_ / "bus";
        session_bus_ = "unix:path=" + socket.string();
        start_child({"dbus-daemon", {"--session", "--nofork", "--address=" + session_bus_}, {}});
        EXPECT_TRUE(test::eventually([&] { return fs::exists(socket); })) << "no session bus";
        start_child({"/usr/libexec/at-spi-bus-launcher",
                     {"--launch-immediately"},
                     {{"DBUS_SESSION_BUS_ADDRESS", session_bus_}, {"DISPLAY", display_.name()}}});
        EXPECT_TRUE(test::eventually([&] { return launcher_owns_its_name(); }, 60s))
            << "no accessibility bus";
    }
    ~ScreenReader() override {
        // The program leaves the buses before they go.
        if (program_) {
            if (window_)
                test::close_window(display_.name(), window_->id);
            (void)program_->wait();
            program_.reset();
        }
        for (platform::ChildProcess& child : children_)
            (void)child.stop();
    }

    void start_child(platform::Command command) {
        auto program = platform::find_program_on_path(command.program.string());
        ASSERT_TRUE(program || command.program.is_absolute()) << command.program;
        if (program)
            command.program = *program;
        auto child = platform::ChildProcess::start(command);
        ASSERT_TRUE(child) << child.error();
        children_.push_back(std::move(child.value()));
    }

    bool launcher_owns_its_name() const {
        const auto answer = platform::run_for_output(
            {"/usr/bin/gdbus",
             {"call", "--address", session_bus_, "--dest", "org.freedesktop.DBus", "--object-path",
              "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner",
              "org.a11y.Bus"},
             {}},
            10s, {});
        return answer && answer.value().standard_output.find("true") != std::string::npos;
    }

    std::vector<platform::ChildProcess> children_;
};

TEST_F(ScreenReader, ReadsTheTreeStartsAnMp3AndHearsItsEnd) {
    start();
    ASSERT_TRUE(window_);
    const fs::path held = home_ / "held";
    std::optional<Result<platform::CommandOutput>> client;
    std::atomic<bool> client_ended{false};
    std::thread reader([&] {
        client = platform::run_for_output(
            {"/usr/bin/python3",
             {fs::path(ZV_TEST_SUPPORT_DIR) / "linux/screen_reader_client.py",
              server_.url("held/long.mp4"), "long.mp3", held.string()},
             {{"DBUS_SESSION_BUS_ADDRESS", session_bus_}, {"DISPLAY", display_.name()}}},
            600s, {});
        client_ended = true;
    });
    // The client says when it has seen the job held half-way; then the transfer goes on.
    const bool was_held =
        test::eventually([&] { return fs::exists(held) || client_ended; }, 300s) &&
        fs::exists(held);
    server_.open_gate();
    reader.join();
    ASSERT_TRUE(client && client->ok()) << (client ? client->error() : "");
    const platform::CommandOutput& seen = client->value();
    EXPECT_TRUE(was_held) << seen.standard_output;
    EXPECT_EQ(seen.end, platform::OutputEnd::Exited);
    EXPECT_EQ(seen.exit_code, 0) << seen.standard_output;
    EXPECT_NE(seen.standard_output.find("announced ANALYSE DU LIEN"), std::string::npos)
        << seen.standard_output;
    EXPECT_EQ(test::entries_of(out_), std::vector<std::string>{"long.mp3"});
    EXPECT_EQ(test::probe_format(out_ / "long.mp3"), "mp3");
}

}  // namespace
}  // namespace zv::app
