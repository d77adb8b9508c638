#include "core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Engine {

// Straight to stderr and no further: the console may be the thing that is broken.
void InvariantBroken(const char* condition, const char* relied, const char* file, int line) {
    std::fprintf(stderr, "engine: %s:%d: broken invariant: %s (%s)\n", file, line, relied, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace Engine
