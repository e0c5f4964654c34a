# The libraries of the web build, under the target names the desktop build gets from Debian's
# packages, so the rest of CMakeLists.txt is the same for both. SDL2, SDL2_ttf, FreeType, libpng,
# zlib, Box2D and SQLite were compiled by scripts/web-deps; OpenAL is emscripten's own; the
# header-only libraries (nlohmann-json, spdlog with fmt, CLI11) are the host's headers, reached
# through a folder that holds only them.
find_package(box2d REQUIRED)
# Ours, not the SDL2 port's configuration in emscripten's own sysroot (which downloads SDL).
set(SDL2_DIR "$ENV{FLAIL_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "" FORCE)
set(SDL2_ttf_DIR "$ENV{FLAIL_WEB_DEPS}/lib/cmake/SDL2_ttf" CACHE PATH "" FORCE)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(PNG REQUIRED)
find_package(SQLite3 REQUIRED)
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
endif()
find_library(FLAIL_WEB_FREETYPE freetype REQUIRED)
target_link_libraries(SDL2_ttf::SDL2_ttf-static INTERFACE ${FLAIL_WEB_FREETYPE})

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)

set(FLAIL_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${FLAIL_WEB_HEADERS})
foreach(dir nlohmann spdlog fmt CLI)
  if(NOT EXISTS ${FLAIL_WEB_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${FLAIL_WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${FLAIL_WEB_HEADERS})
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog INTERFACE ${FLAIL_WEB_HEADERS})
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${FLAIL_WEB_HEADERS})
# No threads in the web build: the game's one frame at a time is the page's frame callback.
add_library(Threads::Threads INTERFACE IMPORTED)
# The publisher's bridge is the page's window.flailBridge (engine/platform/java_bridge_web.cpp).
add_library(flail_jni INTERFACE)
add_library(CURL::libcurl INTERFACE IMPORTED)
# The relay's WebSocket link (Boost.Beast over Asio's sockets and threads) is not in a page.
add_library(Boost::headers INTERFACE IMPORTED)

# What the web build leaves out (named in the README): the JVM bridge and libcurl (replaced by
# *_web.cpp files), video export, sim, curve, the relay and its WebSocket link. Sources ending in _web.cpp are the web's own.
set(FLAIL_NOT_ON_WEB ".*/(engine/platform/java_bridge|engine/net/relay_link|app/video|app/replay_video|app/sim|app/curve|app/relay|app/main)\\.cpp$")

# C++ exceptions are the game's way of saying what is wrong (a damaged profile, a content error):
# WebAssembly's own exception handling, in every browser since 2021.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# emscripten's JavaScript optimizer needs Debian's node modules (acorn), which a Node.js from
# outside Debian does not look for.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
