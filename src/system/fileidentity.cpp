/*
 * Compares the file open as fd with what path names now, looking path up only once fd is known.
 */
#include "system/fileidentity.h"

namespace quendrilo::files {

bool namesDescriptor(const std::string& path, int fd)
{
    const auto open = factsOfDescriptor(fd);
    const auto named = open ? factsOfPath(path) : std::nullopt;
    return named && named->identity == open->identity;
}

} // namespace quendrilo::files
