# The browser build's own targets, read at the end of the top-level list:
#   marovane.html, .js and .wasm: the game as a web page (web/page.html around it), with
#     the pictures, the recordings and the font inside the module, as on the desktop;
#   tools/replay/marovane-replay.js and .wasm: the replay tool as a module that the
#     browser tests run (web/tests/), to show that the browser plays the same game frame
#     for frame.

set(MAROVANE_WEB_PAGE ${PROJECT_SOURCE_DIR}/web/page.html)

# EM_ASM's $0, $1 are the arguments it hands to JavaScript, not identifiers.
set_source_files_properties(${PROJECT_SOURCE_DIR}/hosts/web/web_host.cpp
  PROPERTIES COMPILE_OPTIONS -Wno-dollar-in-identifier-extension)

# The page's main, and none of the desktop's hardening, which means nothing to
# WebAssembly's linker. No Asyncify and no threads: the browser's loop calls the game.
set_property(TARGET marovane PROPERTY SOURCES ${PROJECT_SOURCE_DIR}/shell/web_main.cpp)
set_property(TARGET marovane PROPERTY LINK_OPTIONS
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  --shell-file ${MAROVANE_WEB_PAGE})
set_target_properties(marovane PROPERTIES SUFFIX .html LINK_DEPENDS ${MAROVANE_WEB_PAGE})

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
