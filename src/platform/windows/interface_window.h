#pragma once
// The interface thread's side of the shell's COM objects and of the program's window. Interface
// thread only.
#include <windows.h>

namespace zv::platform::windows {

// Enters a single-threaded apartment on the calling thread on the first call and keeps it for
// the program's life, since the same thread asks again later; a thread that some library already
// put in an apartment keeps that one, and the shell's objects still work.
void enter_apartment();

// The program's window: the visible top-level window of the calling thread (the toolkit's own
// helper window is hidden); null when there is none.
HWND interface_window();

}  // namespace zv::platform::windows
