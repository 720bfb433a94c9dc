// Mesa's software driver is unloaded at exit and leaves two small blocks that
// the leak checker then reports from a module it can no longer name. Keeping
// the driver loaded lets the checker see where they belong (the driver's own
// caches), so no suppression is needed.

#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepDriverLoaded
{
    KeepDriverLoaded()
    {
        for (const char *path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"}) {
            if (dlopen(path, RTLD_NOW | RTLD_NODELETE))
                return;
        }
    }
} keepDriverLoaded;

} // namespace
