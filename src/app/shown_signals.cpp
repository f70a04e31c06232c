#include "app/shown_signals.h"

#include <GLFW/glfw3.h>

namespace zv::app {

void ShownSignals::apply(const JobSignals& signals, bool job_ended) {
    if (signals.title != shown_.title) {
        glfwSetWindowTitle(window_, signals.title.c_str());
        shown_.title = signals.title;
    }
    if (signals.button != shown_.button) {
        platform_.show_progress(signals.button);
        shown_.button = signals.button;
    }
    const bool focused = glfwGetWindowAttrib(window_, GLFW_FOCUSED) == GLFW_TRUE;
    if (job_ended && !focused && !urgent_) {
        // Once per job: the system keeps the request until the user comes to the window.
        glfwRequestWindowAttention(window_);
        platform_.mark_urgent(true);
        urgent_ = true;
    } else if (urgent_ && focused) {
        platform_.mark_urgent(false);
        urgent_ = false;
    }
}

}  // namespace zv::app
