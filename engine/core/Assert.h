#pragma once

// Checks of what the engine relies on and cannot recover from when it is broken: a reference
// used after its target went, a routine resumed while it runs, a scene ticked from inside its own
// frame, a collider that leaves a world it is not in. A broken one is a fault of the code that
// calls the engine, never of the player's data (that gets a message and a fallback instead).
//
// ENGINE_ASSERT is checked in the Debug and the sanitizer builds (RACER_ENGINE_CHECKS) and
// compiles to nothing in Release. ENGINE_CHECK is always checked: it guards the few places where
// a broken invariant would write outside a list, and costs a comparison off the per-frame paths.
// Either one stops the program with the file, the line and what was relied on.

namespace Engine {

#ifdef RACER_ENGINE_CHECKS
inline constexpr bool kEngineChecks = true;
#else
inline constexpr bool kEngineChecks = false;
#endif

[[noreturn]] void InvariantBroken(const char* condition, const char* relied, const char* file, int line);

}  // namespace Engine

#define ENGINE_CHECK(condition, relied)                  \
    (static_cast<bool>(condition) ? static_cast<void>(0) \
                                  : ::Engine::InvariantBroken(#condition, relied, __FILE__, __LINE__))

#ifdef RACER_ENGINE_CHECKS
#define ENGINE_ASSERT(condition, relied) ENGINE_CHECK(condition, relied)
#else
#define ENGINE_ASSERT(condition, relied) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
