// Preloaded into the program by tst_program: the program stops itself just
// before it renames one of its temporary files over its output, as a
// SIGSTOP sent at that moment would stop it, so that the test can send it
// a signal there, and at no other moment.
#include <csignal>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>

extern "C" int rename(const char* from, const char* to) noexcept
{
    using Rename = int (*)(const char*, const char*);
    static const Rename next = [] {
        Rename found = nullptr;
        void* symbol = ::dlsym(RTLD_NEXT, "rename");
        std::memcpy(&found, &symbol, sizeof found);
        return found;
    }();
    const char* slash = std::strrchr(from, '/');
    if (std::strncmp(slash ? slash + 1 : from, ".quendrilo-", 11) == 0)
        std::raise(SIGSTOP);
    return next(from, to);
}
