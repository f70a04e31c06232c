#pragma once
// A notice for a program that cannot open its window: without it a double-click on a GUI program
// that fails before its first frame shows nothing at all, since no one reads its standard error.
#include <string>

namespace zv::platform {

// The interface thread, once the window shell has given up (there is no other window). Shows a
// modal error box titled `title` with `text` and an OK button, and returns once the user closed
// it. Windows: the system's message box. Linux: a GTK message dialog, loaded only now; where GTK
// cannot open the display either (no display at all), nothing shows and it returns at once.
void show_failure_notice(const std::string& title, const std::string& text);

}  // namespace zv::platform
