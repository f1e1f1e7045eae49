// On a POSIX system the arguments are bytes, as the commands take them,
// and the standard streams carry bytes already.
#include "app/startup.h"

namespace quendrilo::app {

std::vector<std::string> programArguments(int argc, char* argv[])
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

void useBinaryStandardStreams() {}

} // namespace quendrilo::app
