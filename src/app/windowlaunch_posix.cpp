// The window's program, started in this process's place.
#include "app/windowlaunch.h"

#include "command/commandstatus.h"
#include "input/quote.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace quendrilo::app {

namespace {

// Where the window's program is: QUENDRILO_WINDOW_PROGRAM is its place
// relative to the folder of this one, as installed and in the build tree.
std::string windowProgram()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return QUENDRILO_WINDOW_PROGRAM;
    std::string folder(self, static_cast<std::size_t>(n));
    folder.resize(folder.find_last_of('/') + 1);
    return folder + QUENDRILO_WINDOW_PROGRAM;
}

} // namespace

int startWindow(int, char* argv[])
{
    const std::string window = windowProgram();
    argv[0] = const_cast<char*>(window.c_str());
    ::execv(window.c_str(), argv);
    std::fprintf(stderr, "quendrilo: cannot start the window %s: %s\n",
                 files::quoteName(window).c_str(), std::strerror(errno));
    return files::kExitFailure;
}

} // namespace quendrilo::app
