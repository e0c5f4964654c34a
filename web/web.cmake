# The web build's outputs: the page's folder page/ in the build folder holds everything a browser
# loads: index.html, flail.js + flail.wasm (the game), flail.data + flail.data.js (the content
# and the font subset, unpacked into the page's memory file system at /content and /fonts),
# flail_page.js and flail_bridge.js.
set(FLAIL_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
file(MAKE_DIRECTORY ${FLAIL_PAGE_DIR})
find_program(FLAIL_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)  # Debian's, with fontTools
find_program(FLAIL_FC_MATCH fc-match REQUIRED)

# The fonts: Noto Sans CJK SC cut down to the characters the content uses, GB2312's Chinese set,
# Latin and Cyrillic (so a typed name still shows).
file(GLOB_RECURSE FLAIL_TEXT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json)
set(FLAIL_FONTS ${CMAKE_BINARY_DIR}/fonts/flail-regular.otf ${CMAKE_BINARY_DIR}/fonts/flail-bold.otf)
add_custom_command(OUTPUT ${FLAIL_FONTS}
  COMMAND ${FLAIL_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/web/fontsubset.py --content ${CMAKE_SOURCE_DIR}/content
          --out ${CMAKE_BINARY_DIR}/fonts
  DEPENDS ${CMAKE_SOURCE_DIR}/web/fontsubset.py ${FLAIL_TEXT_FILES}
  COMMENT "Cutting the font subset")

# The content package.
file(GLOB_RECURSE FLAIL_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
add_custom_command(OUTPUT ${FLAIL_PAGE_DIR}/flail.data ${FLAIL_PAGE_DIR}/flail.data.js
  COMMAND ${FLAIL_HOST_PYTHON} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py flail.data
          --preload ${CMAKE_SOURCE_DIR}/content@/content ${CMAKE_BINARY_DIR}/fonts@/fonts
          --exclude "*.md" --js-output=flail.data.js
  WORKING_DIRECTORY ${FLAIL_PAGE_DIR}
  DEPENDS ${FLAIL_CONTENT_FILES} ${FLAIL_FONTS}
  COMMENT "Packing the content")

# The page.
set(FLAIL_PAGE_FILES index.html flail_page.js flail_bridge.js)
set(FLAIL_PAGE_OUT)
foreach(f ${FLAIL_PAGE_FILES})
  add_custom_command(OUTPUT ${FLAIL_PAGE_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${FLAIL_PAGE_DIR}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND FLAIL_PAGE_OUT ${FLAIL_PAGE_DIR}/${f})
endforeach()
add_custom_target(flail_page ALL DEPENDS ${FLAIL_PAGE_OUT} ${FLAIL_PAGE_DIR}/flail.data)

add_executable(flail app/main_web.cpp)
target_link_libraries(flail PRIVATE flail_app)
set_target_properties(flail PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FLAIL_PAGE_DIR} SUFFIX ".js")
target_link_options(flail PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','cwrap','UTF8ToString','stringToUTF8','lengthBytesUTF8']")
add_dependencies(flail flail_page)

# The fight-step benchmark for Node.js (bench/web/fight_step.cpp): it reads the content from the
# source tree through Node's file system.
add_executable(fight_step EXCLUDE_FROM_ALL bench/web/fight_step.cpp)
target_link_libraries(fight_step PRIVATE flail_app)
set_target_properties(fight_step PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
target_link_options(fight_step PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864)

# A kept fight played again by the web build's code under Node.js (web/replay_check.cpp): a
# desktop recording checked against this build's fight, frame by frame.
add_executable(replay_check web/replay_check.cpp)
target_link_libraries(replay_check PRIVATE flail_app)
set_target_properties(replay_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
target_link_options(replay_check PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864)
