// The program: the headless commands, and for the window, the window's
// program (which alone loads Qt), started in this process's place.
#include "cli/commandline.h"
#include "files/commandstatus.h"
#include "files/quote.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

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

int main(int argc, char* argv[])
{
    using namespace quendrilo;

    cli::CommandLine cl;
    try {
        cl = cli::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        std::fputs("quendrilo: out of memory\n", stderr);
        return files::kExitFailure;
    }
    if (cl.mode != cli::Mode::Window) {
        std::ios::sync_with_stdio(false);
        return cli::commandLineMain(cl, files::descriptorReader(0), std::cout, std::cerr, stderr);
    }

    const std::string window = windowProgram();
    argv[0] = const_cast<char*>(window.c_str());
    ::execv(window.c_str(), argv);
    std::fprintf(stderr, "quendrilo: cannot start the window %s: %s\n",
                 files::quoteName(window).c_str(), std::strerror(errno));
    return files::kExitFailure;
}
