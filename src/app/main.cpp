// The program: the headless commands, and for the window, what the system
// has in its place (windowlaunch.h).
#include "app/startup.h"
#include "app/windowlaunch.h"
#include "cli/commandline.h"
#include "command/commandstatus.h"

#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    using namespace quendrilo;

    cli::CommandLine cl;
    try {
        cl = cli::parseCommandLine(app::programArguments(argc, argv));
    } catch (const std::bad_alloc&) {
        std::fputs("quendrilo: out of memory\n", stderr);
        return files::kExitFailure;
    }
    app::useBinaryStandardStreams();
    if (cl.mode != cli::Mode::Window) {
        std::ios::sync_with_stdio(false);
        return cli::commandLineMain(cl, files::descriptorReader(0), std::cout, std::cerr, stderr);
    }
    return app::startWindow(argc, argv);
}
