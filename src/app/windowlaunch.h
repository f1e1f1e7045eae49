#pragma once

namespace quendrilo::app {

// What the program does when its arguments are not those of a headless
// command: on Linux, starts the window's program in this process's place
// (its arguments, Qt's options among them, passed on as they are); where
// no window is built (Windows), says what the program is and how to use
// it. Returns the exit status when it does return.
int startWindow(int argc, char* argv[]);

} // namespace quendrilo::app
