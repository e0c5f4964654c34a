# The toolchain of the web build: Debian's emscripten, finding the third-party libraries in the
# prefix scripts/web-deps built (given as $FLAIL_WEB_DEPS, which try_compile runs see too).
if(NOT DEFINED ENV{FLAIL_WEB_DEPS})
  message(FATAL_ERROR "FLAIL_WEB_DEPS is not set: configure the web build through scripts/web")
endif()
if(NOT EMSCRIPTEN_ROOT_PATH)
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE EMSCRIPTEN_ROOT_PATH
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")
list(APPEND CMAKE_FIND_ROOT_PATH "$ENV{FLAIL_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "$ENV{FLAIL_WEB_DEPS}")
