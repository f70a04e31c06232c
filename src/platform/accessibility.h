#pragma once
// The screen offered to screen readers through the system's accessibility interface: the tree
// the program builds from each frame (accessible_tree.h) is translated for it, the program's
// announcements are passed on, and what a screen reader asks the controls to do comes back as
// requests. Linux: ATK objects served on the AT-SPI bus by the ATK bridge, loaded only once the
// session's accessibility bus is found. Windows: Active Accessibility objects answering the
// window's WM_GETOBJECT, made when a screen reader first asks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/accessible_tree.h"

namespace zv::platform {

// Made and dropped on the interface thread, once the window is shown.
class Accessibility {
  public:
    // Looks for the accessibility bus off the interface thread; nothing is loaded or started
    // when the session has none (or asks for none with NO_AT_BRIDGE=1). `wake` is called from
    // another thread when a request waits or the tree is first wanted; it must be safe there.
    explicit Accessibility(std::function<void()> wake);
    ~Accessibility();
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

    // Whether a screen reader can reach the program: only then is the tree worth building.
    bool active() const;
    // The screen as of the last frame; only what changed since the last one is sent on.
    void publish(const AccessTree& tree);
    // Said at once by a screen reader, the focus staying where it is.
    void announce(const std::string& text);
    // What screen readers asked for since the last call, oldest first.
    std::vector<AccessRequest> take_requests();

    struct State;

  private:
    std::unique_ptr<State> state_;
};

}  // namespace zv::platform
