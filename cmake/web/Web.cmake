# The browser build's own targets, read at the end of the top-level list:
#   marovane.html, .js and .wasm: the game as a web page (web/page.html around it), with
#     the pictures, the recordings and the font inside the module, as on the desktop;
#   marovane_web: beside them, the rest of the page's files (the touch controls, the web
#     manifest and the icons, the service worker named after the build) and every file
#     precompressed, .br and .gz (web/pack.mjs);
#   tools/replay/marovane-replay.js and .wasm: the replay tool as a module that the
#     browser tests run (web/tests/), to show that the browser plays the same game frame
#     for frame.

set(MAROVANE_WEB_PAGE ${PROJECT_SOURCE_DIR}/web/page.html)

# EM_ASM's $0, $1 are the arguments it hands to JavaScript, not identifiers.
file(GLOB _web_host_sources ${PROJECT_SOURCE_DIR}/hosts/web/*.cpp)
set_source_files_properties(${_web_host_sources}
  PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)

# The page's main, and none of the desktop's hardening, which means nothing to
# WebAssembly's linker. No Asyncify and no threads: the browser's loop calls the game.
# The players' page has no test hooks, whatever its address says.
set(_web_page_link_options
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  --shell-file ${MAROVANE_WEB_PAGE})
set_property(TARGET marovane PROPERTY SOURCES ${PROJECT_SOURCE_DIR}/shell/web_main.cpp
  ${PROJECT_SOURCE_DIR}/hosts/web/web_no_test_hooks.cpp)
set_property(TARGET marovane PROPERTY LINK_OPTIONS ${_web_page_link_options})
set_target_properties(marovane PROPERTIES SUFFIX .html LINK_DEPENDS ${MAROVANE_WEB_PAGE})

# The page's other files and the precompressed copies, made again whenever the page or
# one of them changes. Node.js is the one emscripten runs on.
find_program(MAROVANE_NODE NAMES node nodejs REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(_web_files ${PROJECT_SOURCE_DIR}/web/pack.mjs ${PROJECT_SOURCE_DIR}/web/touch.js
  ${PROJECT_SOURCE_DIR}/web/sw.js ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/marovane-web.stamp
  COMMAND ${MAROVANE_NODE} ${PROJECT_SOURCE_DIR}/web/pack.mjs ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/web
    ${MAROVANE_ART_DIR}/icons ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/marovane-web.stamp
  DEPENDS marovane ${_web_files} ${MAROVANE_ICON_FILES}
  COMMENT "Packing the page's files, precompressed"
  VERBATIM)
add_custom_target(marovane_web ALL DEPENDS ${CMAKE_BINARY_DIR}/marovane-web.stamp)

# The page the browser tests play through (make test-web), in test-page/ beside the
# players' and never in its place: the same page and game, linked once more from the same
# objects with the test hooks in (web/test_hooks.js takes ?test-input= and ?test-seed=
# from its address), its files beside it but not precompressed. make web removes it.
option(MAROVANE_WEB_TEST_HOOKS "Also build the browser tests' page, with test hooks, in test-page/" OFF)
if(MAROVANE_WEB_TEST_HOOKS)
  set(_test_page ${CMAKE_BINARY_DIR}/test-page)
  add_executable(marovane-test-page ${PROJECT_SOURCE_DIR}/shell/web_main.cpp
    ${PROJECT_SOURCE_DIR}/hosts/web/web_test_hooks.cpp)
  target_link_libraries(marovane-test-page PRIVATE marovane_core)
  target_link_options(marovane-test-page PRIVATE ${_web_page_link_options}
    --pre-js ${PROJECT_SOURCE_DIR}/web/test_hooks.js)
  set_target_properties(marovane-test-page PROPERTIES OUTPUT_NAME marovane SUFFIX .html
    RUNTIME_OUTPUT_DIRECTORY ${_test_page}
    LINK_DEPENDS "${MAROVANE_WEB_PAGE};${PROJECT_SOURCE_DIR}/web/test_hooks.js")
  add_custom_command(
    OUTPUT ${_test_page}/marovane-web.stamp
    COMMAND ${MAROVANE_NODE} ${PROJECT_SOURCE_DIR}/web/pack.mjs ${_test_page} ${PROJECT_SOURCE_DIR}/web
      ${MAROVANE_ART_DIR}/icons ${PROJECT_VERSION} ${_test_page}/marovane-web.stamp plain
    DEPENDS marovane-test-page ${_web_files} ${MAROVANE_ICON_FILES}
    COMMENT "Packing the tests' page's files"
    VERBATIM)
  add_custom_target(marovane_test_page ALL DEPENDS ${_test_page}/marovane-web.stamp)
endif()

# emscripten's libc++ has no std::to_chars for a double, which the trace writes positions
# with; the browser's replay tool gets the standard's overload from the tests' folder.
set_source_files_properties(${PROJECT_SOURCE_DIR}/testkit/replay_state.cpp TARGET_DIRECTORY marovane_testkit
  PROPERTIES COMPILE_OPTIONS "-include;${PROJECT_SOURCE_DIR}/web/tests/shortest_double.h")

# The replay tool's own main, run by the tests with callMain, once for every replay; and
# the script's input as the page's test hook takes it (web/tests/replay_input.cpp).
target_sources(marovane-replay PRIVATE ${PROJECT_SOURCE_DIR}/web/tests/replay_input.cpp)
set_target_properties(marovane-replay PROPERTIES SUFFIX .js)
target_link_options(marovane-replay PRIVATE
  -sMODULARIZE=1
  -sEXPORT_NAME=MarovaneReplay
  -sINVOKE_RUN=0
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=callMain,ccall,FS)
