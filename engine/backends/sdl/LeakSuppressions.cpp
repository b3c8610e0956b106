// Sanitizer builds: the OpenGL driver, X11 and fontconfig keep allocations
// for the whole life of the process (and some free them after the leak
// check ran). They are not ours; without these suppressions every windowed
// run under AddressSanitizer would end with a leak report.

#include "engine/backends/sdl/LeakSuppressions.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\n"
         "leak:libGLX.so\n"
         "leak:libGL.so\n"
         "leak:libEGL\n"
         "leak:libgallium\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n"
         "leak:libxcb\n"
         "leak:libdbus\n"
         "leak:libfontconfig.so\n"
         "leak:libSDL2-2.0.so\n";
}

namespace engine {
// The driver is unloaded when the window closes, and a leak inside an
// unloaded library cannot be matched by name; keep every library that is
// loaded now mapped until the process ends.
void KeepLoadedLibrariesForLeakCheck() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
}  // namespace engine
#else
namespace engine {
void KeepLoadedLibrariesForLeakCheck() {}
}  // namespace engine
#endif
