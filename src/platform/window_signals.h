#pragma once
// What the program's window tells of a job outside its own pixels: the progress on its taskbar
// button and a request for the user's attention. The window itself is found by the platform (the
// visible top-level window of the interface thread on Windows, the viewable X window that names
// this process on Linux), so callers hand over no handle.
#include <memory>

namespace zv::platform {

enum class ButtonState {
    None,           // no progress shown
    Indeterminate,  // work goes on, of unknown size
    Normal,         // `permille` of the work is done
    Error,          // the work failed: the whole button in the system's failure colour
};

struct ButtonProgress {
    ButtonState state = ButtonState::None;
    int permille = 0;  // 0 to 1000, for Normal
    bool operator==(const ButtonProgress&) const = default;
};

// Interface thread only, made and dropped on it once the window is shown.
class WindowSignals {
  public:
    WindowSignals();
    ~WindowSignals();
    WindowSignals(const WindowSignals&) = delete;
    WindowSignals& operator=(const WindowSignals&) = delete;

    // Windows: the taskbar button's progress (ITaskbarList3). Linux desktops share no such
    // interface: nothing happens.
    void show_progress(const ButtonProgress& progress);

    // Linux: sets or clears the window's urgency hint, which X window managers and panels show
    // and which a window without a manager still carries. Windows: nothing; the toolkit's own
    // request flashes the taskbar button there.
    void mark_urgent(bool urgent);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zv::platform
