# The house's dependency rule, checked on every include: each folder may use only the
# folders beneath it, and only the hosts of the devices see SDL or emscripten. The one
# exception is the pixels: surfaces are SDL's software surfaces and text is SDL_ttf's, the
# same in every host and with no device behind them, in three files of components/.
#
#   hall/ -> testkit/ -> shell/ -> creatures/ -> engine/, game/, highscores/, assets/
#                           |                                                  -> files/ -> components/
#                           +----> hosts/ (sdl/, web/, headless/) -> files/, components/
#                           +----> recordings/ -> files/, components/
#
# game/ may name the catalogues of assets/ (image lists, waves); engine/ and highscores/
# know nothing of the game around them. The hosts and recordings know nothing of the game
# either: the shell puts them together. The hall of fame, a program of its own, plays
# what it is sent with the testkit's headless game. hosts/web/ may use hosts/sdl/, whose
# sound and input the browser's SDL drives too. Called with -DSOURCE_DIR=<repository root>.

cmake_policy(VERSION 3.25)

set(allowed_components components)
set(allowed_files files components)
set(allowed_hosts hosts files components)
set(allowed_recordings recordings files components)
set(allowed_assets assets components)
set(allowed_game game assets components)
set(allowed_engine engine components)
set(allowed_highscores highscores files components)
set(allowed_creatures creatures engine game assets components)
set(allowed_shell shell creatures engine game highscores assets recordings hosts files components)
set(allowed_testkit testkit shell creatures engine game highscores assets recordings hosts files components)
set(allowed_hall hall ${allowed_testkit})

# Within hosts/, each host keeps to itself, but for the browser's use of SDL's sound and
# input; the shared pieces at the top of hosts/ are for all of them.
set(allowed_hosts_sdl sdl)
set(allowed_hosts_web web sdl)
set(allowed_hosts_headless headless)
set(allowed_hosts_top "")

set(pixels_on_sdl components/surface.cpp components/canvas.cpp components/builtin_font.cpp)

set(failures "")
foreach(folder components files hosts recordings assets game engine highscores creatures shell testkit hall)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    set(host "")
    if(name MATCHES "^hosts/([a-z]+)/")
      set(host ${CMAKE_MATCH_1})
    elseif(folder STREQUAL "hosts")
      set(host top)
    endif()
    file(STRINGS ${source} includes REGEX "^#include [<\"]")
    foreach(line IN LISTS includes)
      if(line MATCHES "^#include \"([a-z_]+)/")
        set(used ${CMAKE_MATCH_1})
        if(NOT used IN_LIST allowed_${folder})
          string(APPEND failures "  ${name}: ${line} (${folder}/ may use: ${allowed_${folder}})\n")
        elseif(used STREQUAL "hosts" AND host AND line MATCHES "^#include \"hosts/([a-z_]+)/")
          set(other ${CMAKE_MATCH_1})
          if(NOT other IN_LIST allowed_hosts_${host})
            string(APPEND failures "  ${name}: ${line} (the ${host} host may not use hosts/${other}/)\n")
          endif()
        endif()
      elseif(line MATCHES "^#include <(SDL|emscripten)" AND NOT host MATCHES "^(sdl|web)$"
             AND NOT (name IN_LIST pixels_on_sdl AND line MATCHES "^#include <SDL(_ttf)?\\.h>"))
        string(APPEND failures "  ${name}: ${line} (only hosts/sdl/ and hosts/web/ see SDL and emscripten)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "includes against the dependency rule:\n${failures}")
endif()
