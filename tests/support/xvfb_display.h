#pragma once
// A private X server for one test: Xvfb on a display number it picks itself among the free ones,
// asked to end (so that it removes its socket and lock file) when the object goes, and ended by
// the system if the test process dies first.
#include <string>

#include "platform/process.h"

namespace zv::test {

class XvfbDisplay {
  public:
    // Throws std::runtime_error when Xvfb does not start or names no display.
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // The value for DISPLAY, such as ":12".
    const std::string& name() const { return name_; }
    // Ends the server now; its clients lose their connection (GTK ends the process). Later calls
    // do nothing.
    void stop();

  private:
    platform::ChildProcess server_;
    std::string name_;
};

}  // namespace zv::test
