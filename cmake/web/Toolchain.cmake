# Cross-compiles for the browser: Debian's emscripten, linking the static SDL2, SDL2_ttf,
# SDL2_mixer and freetype that scripts/web-deps built.
#
#   cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=<repository>/cmake/web/Toolchain.cmake \
#         -DMAROVANE_WEB_DEPS=$(scripts/web-deps --print) ...
#
# MAROVANE_WEB_DEPS may also come from the environment; without either, the cache's
# "current" link is taken. Both pkg-config (pkg_check_modules(... sdl2 SDL2_mixer
# SDL2_ttf)) and find_package(SDL2 / SDL2_ttf / SDL2_mixer) then see those libraries
# and nothing of the host's.

if(NOT MAROVANE_WEB_DEPS)
  if(DEFINED ENV{MAROVANE_WEB_DEPS})
    set(MAROVANE_WEB_DEPS "$ENV{MAROVANE_WEB_DEPS}")
  elseif(DEFINED ENV{MAROVANE_WEB_DEPS_DIR})
    set(MAROVANE_WEB_DEPS "$ENV{MAROVANE_WEB_DEPS_DIR}/current")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(MAROVANE_WEB_DEPS "$ENV{XDG_CACHE_HOME}/marovane/web-deps/current")
  else()
    set(MAROVANE_WEB_DEPS "$ENV{HOME}/.cache/marovane/web-deps/current")
  endif()
endif()
get_filename_component(MAROVANE_WEB_DEPS "${MAROVANE_WEB_DEPS}" REALPATH)
if(NOT EXISTS "${MAROVANE_WEB_DEPS}/.complete")
  message(FATAL_ERROR "No libraries for the browser build in ${MAROVANE_WEB_DEPS}; run scripts/web-deps")
endif()
# try_compile projects read this file again, with the environment but not the cache.
set(ENV{MAROVANE_WEB_DEPS} "${MAROVANE_WEB_DEPS}")
set(MAROVANE_WEB_DEPS "${MAROVANE_WEB_DEPS}" CACHE PATH "The libraries scripts/web-deps built" FORCE)

if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(_emscripten_root "$ENV{EMSCRIPTEN_ROOT}")
else()
  set(_emscripten_root /usr/share/emscripten)
endif()
include("${_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

# Ours first: emscripten's sysroot holds an SDL2 package file and sdl2-config that
# ask for its SDL2 port, which would be downloaded, and that fails here.
list(PREPEND CMAKE_FIND_ROOT_PATH "${MAROVANE_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${MAROVANE_WEB_DEPS}")
set(SDL2_DIR "${MAROVANE_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "" FORCE)

# pkg-config sees only the cache's .pc files, never /usr/lib's.
set(ENV{PKG_CONFIG_LIBDIR} "${MAROVANE_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# emscripten's own SDL 1 emulation (USE_SDL=1, on by default) adds its SDL headers to
# the include path and its JavaScript SDL to the link; neither is wanted.
set(CMAKE_C_FLAGS_INIT "-sUSE_SDL=0")
set(CMAKE_CXX_FLAGS_INIT "-sUSE_SDL=0")
# SDL2's Web Audio code calls two of emscripten's JavaScript library functions that
# nothing else asks for; emscripten's own SDL2 port adds them at link time, so a SDL2
# built from source must name them. The quotes keep the shell off the '$'.
# emscripten 3.1.6 crashes ("expected str ... not list") minifying an .html output at
# -O1 and above: its call of htmlmin is broken (and Debian has no htmlmin anyway).
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-sUSE_SDL=0 '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]' -sMINIFY_HTML=0")

# The link runs emscripten's JavaScript optimiser under /usr/bin/node, which finds
# Debian's acorn module only when it is told where Debian keeps node modules (a
# Node.js not from Debian does not look there by itself).
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(ENV{NODE_PATH} /usr/share/nodejs)
