#pragma once
// Desktop dialogs shown on a test's private X server, driven by xdotool from a thread of their
// own while the code under test waits for the dialog to close.
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/scoped_env.h"

namespace zv::test {

// xdotool run with the process's environment (DISPLAY included); its standard output, empty
// when it could not run.
std::string xdotool(std::vector<std::string> arguments);

// The ids of the windows shown on DISPLAY, one a line; empty when there are none.
std::string visible_windows();

// GTK kept to itself on `display`: no portal, no session bus, no accessibility bus, settings in
// memory, and home, data, configuration and cache folders under `home`.
void use_private_desktop(ScopedEnv& env, const std::string& display,
                         const std::filesystem::path& home);

class DialogDriver {
  public:
    using Steps = std::vector<std::vector<std::string>>;

    // Starts the thread: it waits up to 20 s for a window to show and take the keyboard, then
    // sends the xdotool `steps` in order. When no window takes the focus in time it calls
    // `give_up`, which must make the dialog's caller return (ending the X server does).
    DialogDriver(Steps steps, std::function<void()> give_up);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Waits for the thread to end; whether the dialog's window took the focus.
    bool finish();
    // After finish(): the title of the window that took the focus.
    const std::string& title() const { return title_; }

  private:
    bool found_ = false;
    std::string title_;
    std::thread thread_;
};

}  // namespace zv::test
