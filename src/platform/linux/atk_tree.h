#pragma once
// The program's ATK objects: an application, its frame and one object per node of the screen's
// tree, which the ATK bridge serves on the AT-SPI bus. Accessibility thread only: every function
// here runs on the thread that runs the bridge's main context.
#include <functional>
#include <string>

#include "platform/accessible_tree.h"
#include "platform/result.h"

namespace zv::platform {

// Binds GObject, ATK and the bridge, and starts the bridge on a main context of this thread's
// own. Errors: a library or function missing, or the bridge refusing to start. `ask` takes what a
// screen reader asks of a node (the caller passes it on to the interface thread).
Status start_atk_tree(std::function<void(AccessRequest)> ask);

// Makes the served objects those of `tree`, and tells the bridge what changed.
void apply_atk_tree(const AccessTree& tree);
// Says `text` through the frame's announcement.
void announce_atk(const std::string& text);

// Runs the bridge's main context until `running` answers false, calling `between` after each
// of its iterations.
void run_atk_loop(const std::function<bool()>& running, const std::function<void()>& between);
// Any thread, once the tree was started: the loop's current wait ends soon.
void wake_atk_loop();

// Ends the bridge: the program leaves the bus.
void stop_atk_tree();

}  // namespace zv::platform
