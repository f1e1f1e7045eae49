// The program: the headless commands, and for the window, what the system
// has in its place (windowlaunch.h).
#include "app/startup.h"
#include "app/windowlaunch.h"
#include "cli/commandline.h"
#include "command/commandstatus.h"
#include "system/descriptorbuffer.h"

#include <cstdio>
#include <new>
#include <ostream>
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
        // Standard output and error through buffers that know why a write
        // failed; standard error written at once, as std::cerr is.
        files::DescriptorBuffer outBuffer(1);
        files::DescriptorBuffer errBuffer(2);
        std::ostream out(&outBuffer);
        std::ostream err(&errBuffer);
        err.setf(std::ios::unitbuf);
        return cli::commandLineMain(cl, files::descriptorReader(0), out, err, stderr);
    }
    return app::startWindow(argc, argv);
}
