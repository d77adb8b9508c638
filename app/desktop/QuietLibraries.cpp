#include "desktop/QuietLibraries.h"

#include <dlfcn.h>

#include <cstdlib>

namespace Desktop {
namespace {

// ALSA's handler type: file, line, function, error number, printf format and arguments.
extern "C" void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

}  // namespace

void QuietLibraries(bool verbose) {
    if (verbose) return;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads ALSA itself, at run time; loading it first (and keeping it loaded) lets
    // the handler be set on the same library without linking it.
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&DropAlsaMessage);
}

}  // namespace Desktop
