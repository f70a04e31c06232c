#pragma once
// The job's signals put on the window: its title, its taskbar button, and one request for the
// user's attention when a job ends while the window is not focused. Interface thread, made once
// the window is shown, dropped before it is destroyed.
#include <string>

#include "app/job_signals.h"
#include "app/window_options.h"
#include "platform/window_signals.h"

struct GLFWwindow;

namespace zv::app {

class ShownSignals {
  public:
    explicit ShownSignals(GLFWwindow* window) : window_(window) {}

    // After each frame: changes only what differs from what the window shows. `job_ended`: a job
    // ended in this frame.
    void apply(const JobSignals& signals, bool job_ended);

  private:
    GLFWwindow* window_;
    JobSignals shown_{APP_NAME, {}};  // what the window was made with
    bool urgent_ = false;
    platform::WindowSignals platform_;
};

}  // namespace zv::app
