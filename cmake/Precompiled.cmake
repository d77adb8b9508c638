# Precompiled headers: the standard library and glm headers that nearly every file of the layers
# includes (and GoogleTest for the tests) are parsed once per library instead of once per file,
# which cuts about a third off a clean build's compile time.
#
# Off by default when a compiler launcher is configured: a compiler cache does not cache the files
# that use a precompiled header, so it would only slow such a build down. Off by default in GCC's
# Release build too: at -O3, GCC 12 reports array-bounds warnings inside the standard library's
# string code when that code comes from a precompiled header (not when it is parsed), and warnings
# are errors. The sanitizer build (-O1) and the fuzz build (clang) use them.
if(CMAKE_CXX_COMPILER_LAUNCHER OR (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Release"))
  set(RACER_PCH_DEFAULT OFF)
else()
  set(RACER_PCH_DEFAULT ON)
endif()
option(RACER_PCH "Precompile the headers most files include" ${RACER_PCH_DEFAULT})

set(RACER_PCH_HEADERS
  <algorithm> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <optional> <sstream>
  <string> <string_view> <unordered_map> <utility> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

# racer_precompile_headers(TARGET... [WITH HEADER...]): the common headers, and HEADER... besides,
# precompiled for each TARGET.
function(racer_precompile_headers)
  if(NOT RACER_PCH)
    return()
  endif()
  cmake_parse_arguments(PCH "" "" "WITH" ${ARGN})
  foreach(target IN LISTS PCH_UNPARSED_ARGUMENTS)
    if(TARGET ${target})
      target_precompile_headers(${target} PRIVATE ${RACER_PCH_HEADERS} ${PCH_WITH})
    endif()
  endforeach()
endfunction()
