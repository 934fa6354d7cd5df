# The browser build's own targets, read at the end of the top-level list:
#   marovane.html, .js and .wasm: the game as a web page (web/page.html around it), with
#     the pictures, the recordings and the font inside the module, as on the desktop.

set(MAROVANE_WEB_PAGE ${PROJECT_SOURCE_DIR}/web/page.html)

# EM_ASM's $0, $1 are the arguments it hands to JavaScript, not identifiers.
set_source_files_properties(${PROJECT_SOURCE_DIR}/platform/web_host.cpp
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
