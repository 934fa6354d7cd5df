# Installs the build into PREFIX and checks that the desktop finds everything: the
# programs, the menu entry and what it names, the icons at their sizes, the metainfo and
# the manual pages.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch folder> -P check_install_tree.cmake

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}); is everything built?\n${errors}")
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

foreach(program marovane marovane-desktop)
  execute_process(COMMAND test -x ${PREFIX}/bin/${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("bin/${program} is missing or not executable")
  endif()
endforeach()

# The menu entry names a program and an icon that were installed.
set(entry ${PREFIX}/share/applications/marovane.desktop)
if(NOT EXISTS ${entry})
  fail("share/applications/marovane.desktop is missing")
else()
  file(STRINGS ${entry} exec REGEX "^Exec=")
  string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec "${exec}")
  if(NOT exec STREQUAL "marovane-desktop")
    fail("the menu entry runs '${exec}', not the launcher")
  endif()
  file(STRINGS ${entry} icon REGEX "^Icon=")
  string(REGEX REPLACE "^Icon=" "" icon "${icon}")
endif()

# Each size in its own folder, and of that size: the PNG header holds width and height.
foreach(size 32 48 64 128 256)
  set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${icon}.png)
  if(NOT EXISTS ${png})
    fail("no ${size}-pixel icon named '${icon}'")
    continue()
  endif()
  file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 width)
  string(SUBSTRING "${header}" 8 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    fail("the ${size}x${size} icon is ${width} x ${height}")
  endif()
endforeach()

# The metainfo launches the installed entry.
set(metainfo ${PREFIX}/share/metainfo/io.github.marovane.Marovane.metainfo.xml)
if(NOT EXISTS ${metainfo})
  fail("share/metainfo/io.github.marovane.Marovane.metainfo.xml is missing")
else()
  file(READ ${metainfo} text)
  if(NOT text MATCHES "<launchable type=\"desktop-id\">marovane.desktop</launchable>")
    fail("the metainfo does not launch marovane.desktop")
  endif()
endif()

foreach(page marovane marovane-desktop)
  if(NOT EXISTS ${PREFIX}/share/man/man6/${page}.6.gz AND NOT EXISTS ${PREFIX}/share/man/man6/${page}.6)
    fail("no manual page ${page}(6)")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The installed tree is not complete:\n${failures}")
endif()
