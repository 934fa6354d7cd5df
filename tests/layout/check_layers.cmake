# The house's dependency rule, checked on every include: each folder of the game may use
# only the folders beneath it, and only platform/ may see SDL.
#
#   shell/ -> creatures/ -> engine/, game/, highscores/, assets/ -> platform/
#
# game/ may name the catalogues of assets/ (image lists, waves); engine/ and highscores/
# know nothing of the game around them. testkit/ may use everything. Called with
# -DSOURCE_DIR=<repository root>.

cmake_policy(VERSION 3.25)

set(allowed_platform platform)
set(allowed_assets assets platform)
set(allowed_game game assets platform)
set(allowed_engine engine platform)
set(allowed_highscores highscores platform)
set(allowed_creatures creatures engine game assets platform)
set(allowed_shell shell creatures engine game highscores assets platform)
set(allowed_testkit testkit shell creatures engine game highscores assets platform)

set(failures "")
foreach(folder platform assets game engine highscores creatures shell testkit)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    file(STRINGS ${source} includes REGEX "^#include [<\"]")
    foreach(line IN LISTS includes)
      if(line MATCHES "^#include \"([a-z_]+)/")
        set(used ${CMAKE_MATCH_1})
        if(NOT used IN_LIST allowed_${folder})
          string(APPEND failures "  ${name}: ${line} (${folder}/ may use: ${allowed_${folder}})\n")
        endif()
      elseif(line MATCHES "^#include <SDL" AND NOT folder STREQUAL "platform")
        string(APPEND failures "  ${name}: ${line} (only platform/ sees SDL)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "includes against the dependency rule:\n${failures}")
endif()
