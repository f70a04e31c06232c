/*
 * Drives a dialog from a second thread while the caller is blocked inside it. The thread polls
 * through xdotool until the first visible window really holds the focus, notes its title and plays
 * the steps, or calls the fallback on timeout. The results are plain members without a lock, so
 * they may be read only after finish() has joined the thread.
 */
#include "support/dialog_driver.h"

#include <chrono>

#include "platform/process.h"
#include "support/child_output.h"
#include "support/poll.h"

namespace zv::test {
namespace {

// Without a line feed, find gives npos and substr returns the whole text, so an empty text stays
// empty.
std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace

std::string xdotool(std::vector<std::string> arguments) {
    auto child = platform::ChildProcess::start(
        platform::Command{"/usr/bin/xdotool", std::move(arguments), {}});
    if (!child)
        return "";
    // Output is read to its end before the wait: a child blocked on a full pipe would never exit.
    std::string out = read_all(child.value().take_stdout());
    (void)child.value().wait();
    return out;
}

std::string visible_windows() {
    return xdotool({"search", "--onlyvisible", "--class", "."});
}

void use_private_desktop(ScopedEnv& env, const std::string& display,
                         const std::filesystem::path& home) {
    std::filesystem::create_directories(home);
    env.set("DISPLAY", display)
        .unset("WAYLAND_DISPLAY")
        .unset("DBUS_SESSION_BUS_ADDRESS")
        .unset("DESKTOP_STARTUP_ID")
        .set("GTK_USE_PORTAL", "0")
        .set("NO_AT_BRIDGE", "1")
        .set("GSETTINGS_BACKEND", "memory")
        .set("HOME", home.string())
        .set("XDG_DATA_HOME", (home / "data").string())
        .set("XDG_CONFIG_HOME", (home / "config").string())
        .set("XDG_CACHE_HOME", (home / "cache").string());
}

// The thread member is declared last, so the result members are initialised before the thread can
// write to them.
DialogDriver::DialogDriver(Steps steps, std::function<void()> give_up)
    : thread_([this, steps = std::move(steps), give_up = std::move(give_up)] {
          std::string window;
          found_ = eventually(
              [&] {
                  window = first_line(visible_windows());
                  if (window.empty())
                      return false;
                  (void)xdotool({"windowfocus", window});
                  // The focus is asked for again rather than assumed, because keys sent before it
                  // arrives would go elsewhere.
                  return first_line(xdotool({"getwindowfocus"})) == window;
              },
              std::chrono::seconds(20));
          if (!found_) {
              give_up();
              return;
          }
          title_ = first_line(xdotool({"getwindowname", window}));
          for (const auto& step : steps)
              (void)xdotool(step);
      }) {}

DialogDriver::~DialogDriver() {
    if (thread_.joinable())
        thread_.join();
}

// A second call finds nothing to join and returns the same answer.
bool DialogDriver::finish() {
    if (thread_.joinable())
        thread_.join();
    return found_;
}

}  // namespace zv::test
