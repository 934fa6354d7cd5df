# Installs the build into PREFIX and checks that the desktop finds everything: the
# programs in games/, the menu entry and what it names, the icons at their sizes, the
# metainfo, the manual pages and the licences; and that the files only the Debian package
# carries stay out.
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

foreach(program marovane marovane-desktop marovane-replay)
  execute_process(COMMAND test -x ${PREFIX}/games/${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("games/${program} is missing or not executable")
  endif()
  if(EXISTS ${PREFIX}/bin/${program})
    fail("bin/${program} is installed too")
  endif()
endforeach()

# The menu entry runs the installed launcher by its full path, whatever the PATH holds,
# and names an icon that was installed. PREFIX has a space in it, so the path is quoted.
set(entry ${PREFIX}/share/applications/marovane.desktop)
if(NOT EXISTS ${entry})
  fail("share/applications/marovane.desktop is missing")
else()
  file(STRINGS ${entry} exec REGEX "^Exec=")
  if(NOT exec STREQUAL "Exec=\"${PREFIX}/games/marovane-desktop\"")
    fail("the menu entry runs '${exec}', not the installed launcher")
  endif()
  file(STRINGS ${entry} try_exec REGEX "^TryExec=")
  if(NOT try_exec STREQUAL "TryExec=${PREFIX}/games/marovane-desktop")
    fail("the menu entry tries '${try_exec}', not the installed launcher")
  endif()
  file(STRINGS ${entry} icon REGEX "^Icon=")
  string(REGEX REPLACE "^Icon=" "" icon "${icon}")
  # What the menu reads, the installed entry, holds no error and no warning either.
  find_program(validate desktop-file-validate)
  if(validate)
    execute_process(COMMAND ${validate} ${entry} RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT status EQUAL 0 OR NOT said STREQUAL "")
      fail("desktop-file-validate on the installed entry: ${said}")
    endif()
  endif()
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

# EXISTS follows the launcher's page, a link, to the game's.
foreach(page marovane marovane-desktop marovane-replay)
  if(NOT EXISTS ${PREFIX}/share/man/man6/${page}.6.gz AND NOT EXISTS ${PREFIX}/share/man/man6/${page}.6)
    fail("no manual page ${page}(6)")
  endif()
endforeach()

set(doc ${PREFIX}/share/doc/marovane)
if(NOT EXISTS ${doc}/copyright)
  fail("share/doc/marovane/copyright is missing")
else()
  file(READ ${doc}/copyright copyright)
  foreach(licence "License: Expat" "License: DejaVu-fonts")
    if(NOT copyright MATCHES "\n${licence}\n")
      fail("the copyright file has no '${licence}' paragraph")
    endif()
  endforeach()
endif()
foreach(debian_only share/doc/marovane/changelog.Debian.gz share/lintian/overrides/marovane)
  if(EXISTS ${PREFIX}/${debian_only})
    fail("${debian_only} belongs in the Debian package only")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The installed tree is not complete:\n${failures}")
endif()
