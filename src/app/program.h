#pragma once
// The whole program: builds the icon and the window options, runs the window shell with the
// creation function, and returns the exit status.

namespace zv::app {

// Interface thread (the process's first). 0 after the window was closed; 1, after writing
// "Error: " and the shell's description to standard error, when the shell could not start.
int run_program();

}  // namespace zv::app
