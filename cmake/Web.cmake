# The WebAssembly build (scripts/build.sh web, with Debian's Emscripten). The layers compile from
# their own source lists as on a desktop; what differs is here and in app/web/:
# - header-only libraries (nlohmann-json, glm, fmt in header-only mode, CLI11) come from their
#   Debian packages, seen through a folder of links that holds nothing else of /usr/include;
# - libraries that must be compiled to WebAssembly (SQLite, libsodium, Dear ImGui, SDL2) come
#   from Debian's source packages, which scripts/build.sh unpacks into the build folder
#   (RACER_WEB_SOURCES);
# - cmake/web/include holds <coroutine> for this libc++, which has only <experimental/coroutine>.
# They are given the names the layers link to (PkgConfig::SQLITE3, fmt::fmt, ...).
enable_language(C)
if(NOT RACER_WEB_SOURCES)
  message(FATAL_ERROR "The web build needs RACER_WEB_SOURCES (run: bash scripts/build.sh web)")
endif()

# No threads anywhere (so any static host can serve the page, without cross-origin isolation);
# C++ exceptions as WebAssembly exceptions. The coroutine library of this compiler still lives
# in std::experimental, which it warns of once per coroutine.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)

function(racer_web_source_dir var package)
  file(GLOB dirs LIST_DIRECTORIES true "${RACER_WEB_SOURCES}/${package}-[0-9]*")
  list(FILTER dirs EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
  if(NOT dirs)
    message(FATAL_ERROR "No unpacked source of ${package} in ${RACER_WEB_SOURCES}")
  endif()
  list(GET dirs 0 dir)
  set(${var} ${dir} PARENT_SCOPE)
endfunction()

# The header-only libraries of the distribution, one link each.
set(RACER_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${RACER_WEB_HEADERS})
foreach(entry nlohmann glm fmt CLI stb)
  if(EXISTS /usr/include/${entry} AND NOT EXISTS ${RACER_WEB_HEADERS}/${entry})
    file(CREATE_LINK /usr/include/${entry} ${RACER_WEB_HEADERS}/${entry} SYMBOLIC)
  endif()
endforeach()
set(GLM_INCLUDE_DIR ${RACER_WEB_HEADERS})

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${RACER_WEB_HEADERS})
add_library(fmt::fmt INTERFACE IMPORTED GLOBAL)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${RACER_WEB_HEADERS})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${RACER_WEB_HEADERS})

# cpp-httplib: the source package's header is the whole library (Debian's -dev package splits it
# into a header and a shared library). The web game's back end goes through fetch; the HTTP
# client of the framework compiles but is never opened in a browser.
racer_web_source_dir(HTTPLIB_DIR cpp-httplib)
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::HTTPLIB SYSTEM INTERFACE ${HTTPLIB_DIR})

# SQLite: the amalgamation made from the source package by its own makefile (scripts/build.sh).
racer_web_source_dir(SQLITE_DIR sqlite3)
set(SQLITE_AMALGAMATION ${RACER_WEB_SOURCES}/sqlite-amalgamation)
add_library(web_sqlite3 STATIC ${SQLITE_AMALGAMATION}/sqlite3.c)
target_include_directories(web_sqlite3 SYSTEM PUBLIC ${SQLITE_AMALGAMATION})
target_compile_definitions(web_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION=1
  SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(web_sqlite3 PRIVATE -w)
add_library(PkgConfig::SQLITE3 ALIAS web_sqlite3)

# libsodium: its C sources compiled as they are (no assembly; its random source in a browser is
# the page's crypto.getRandomValues).
racer_web_source_dir(SODIUM_DIR libsodium)
file(GLOB_RECURSE SODIUM_SOURCES ${SODIUM_DIR}/src/libsodium/*.c)
set(SODIUM_GENERATED ${CMAKE_BINARY_DIR}/sodium-include)
file(STRINGS ${SODIUM_DIR}/configure.ac SODIUM_AC REGEX "^AC_INIT|^SODIUM_LIBRARY_VERSION_(MAJOR|MINOR)=")
string(REGEX MATCH "\\[libsodium\\],\\[([0-9.]+)\\]" _ "${SODIUM_AC}")
set(VERSION ${CMAKE_MATCH_1})
string(REGEX MATCH "SODIUM_LIBRARY_VERSION_MAJOR=([0-9]+)" _ "${SODIUM_AC}")
set(SODIUM_LIBRARY_VERSION_MAJOR ${CMAKE_MATCH_1})
string(REGEX MATCH "SODIUM_LIBRARY_VERSION_MINOR=([0-9]+)" _ "${SODIUM_AC}")
set(SODIUM_LIBRARY_VERSION_MINOR ${CMAKE_MATCH_1})
set(SODIUM_LIBRARY_MINIMAL_DEF "")
configure_file(${SODIUM_DIR}/src/libsodium/include/sodium/version.h.in ${SODIUM_GENERATED}/sodium/version.h @ONLY)
# The made header sits beside a copy of the one it includes from its own folder.
configure_file(${SODIUM_DIR}/src/libsodium/include/sodium/export.h ${SODIUM_GENERATED}/sodium/export.h COPYONLY)
add_library(web_sodium STATIC ${SODIUM_SOURCES})
target_include_directories(web_sodium SYSTEM PUBLIC ${SODIUM_GENERATED} ${SODIUM_DIR}/src/libsodium/include
  PRIVATE ${SODIUM_GENERATED}/sodium ${SODIUM_DIR}/src/libsodium/include/sodium)
target_compile_definitions(web_sodium PUBLIC SODIUM_STATIC=1 PRIVATE CONFIGURED=1 NATIVE_LITTLE_ENDIAN=1)
target_compile_options(web_sodium PRIVATE -w)
add_library(PkgConfig::SODIUM ALIAS web_sodium)

# Dear ImGui with its SDL2 and OpenGL 3 (WebGL 2) backends.
racer_web_source_dir(IMGUI_DIR imgui)
add_library(web_imgui STATIC ${IMGUI_DIR}/imgui.cpp ${IMGUI_DIR}/imgui_draw.cpp ${IMGUI_DIR}/imgui_tables.cpp
  ${IMGUI_DIR}/imgui_widgets.cpp ${IMGUI_DIR}/imgui_demo.cpp)
target_include_directories(web_imgui SYSTEM PUBLIC ${IMGUI_DIR} ${IMGUI_DIR}/backends)
target_compile_options(web_imgui PRIVATE -w)

# SDL2: its sources compiled with the configuration the source package has for Emscripten
# (include/SDL_config_emscripten.h): the generic core, the Emscripten video, audio, joystick,
# power, locale and file-system drivers, the dummy ones where a browser has none, and no threads.
racer_web_source_dir(SDL2_DIR libsdl2)
set(SDL2_FOLDERS . atomic audio cpuinfo dynapi events file haptic joystick locale misc power render
  render/software render/opengles2 sensor stdlib thread timer video video/yuv2rgb
  audio/emscripten audio/dummy audio/disk video/emscripten video/dummy joystick/emscripten
  power/emscripten filesystem/emscripten locale/emscripten misc/dummy sensor/dummy haptic/dummy
  thread/generic timer/unix loadso/dlopen)
set(SDL2_SOURCES "")
foreach(folder IN LISTS SDL2_FOLDERS)
  file(GLOB found ${SDL2_DIR}/src/${folder}/*.c)
  list(APPEND SDL2_SOURCES ${found})
endforeach()
add_library(web_sdl2 STATIC ${SDL2_SOURCES})
target_include_directories(web_sdl2 SYSTEM PUBLIC ${SDL2_DIR}/include)
target_compile_definitions(web_sdl2 PUBLIC SDL_MAIN_HANDLED=1)
target_compile_options(web_sdl2 PRIVATE -w -O2)
