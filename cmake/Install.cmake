# The game as a desktop program: the launcher the menu entry runs, the entry itself, the
# player's fish as the icon, the AppStream metadata, the manual pages, the licences, and a
# Debian package of it all. The executable itself is installed by the top-level list, in
# MAROVANE_INSTALL_GAMESDIR.

set(MAROVANE_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(MAROVANE_HOMEPAGE https://github.com/marovane/marovane)
set(_debian_dir ${CMAKE_BINARY_DIR}/debian)

# The game as Debian builds the programs it ships (dpkg-buildflags): functions that can
# check their buffers do, in the optimised builds that packages come from (not under the
# sanitizers, which do their own checking), and every symbol is bound at start-up, so that
# the relocation table can be made read-only. A packaged executable carries no
# compiler-version comments or notes either.
# The same goes for marovane-replay, the package's verifier of recorded games, and what
# it is made of.
set(_shipped_programs marovane marovane-replay)
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  foreach(_target marovane_core marovane marovane_testkit marovane_replay_support marovane-replay)
    target_compile_options(${_target} PRIVATE
      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endforeach()
endif()
foreach(_program IN LISTS _shipped_programs)
  target_link_options(${_program} PRIVATE LINKER:-z,relro,-z,now)
endforeach()
# A player with the package can check a recording: the verifier goes beside the game.
install(TARGETS marovane-replay RUNTIME DESTINATION ${MAROVANE_INSTALL_GAMESDIR})
install(CODE "set(_games_dir [[${MAROVANE_INSTALL_GAMESDIR}]])
set(_programs [[${_shipped_programs}]])
set(_strip [[${CMAKE_STRIP}]])")
install(CODE [[
if(CMAKE_INSTALL_DO_STRIP AND _strip)
  foreach(_program IN LISTS _programs)
    set(_path "${_games_dir}/${_program}")
    if(NOT IS_ABSOLUTE "${_path}")
      set(_path "${CMAKE_INSTALL_PREFIX}/${_path}")
    endif()
    execute_process(COMMAND "${_strip}" --remove-section=.comment --remove-section=.note
                            "$ENV{DESTDIR}${_path}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()
]])

# The menu starts the game through the launcher, which moves it into the player's data
# folder first, so that its high scores are kept wherever the menu starts it from. The
# launcher finds the game beside it, so both go to the same folder.
install(PROGRAMS ${MAROVANE_DATA_DIR}/marovane-desktop DESTINATION ${MAROVANE_INSTALL_GAMESDIR})

# The menu entry names the launcher by its full installed path, so that the menu finds it
# whatever the desktop's PATH holds: /usr/games is on Debian's, ~/.local/games is on
# nobody's. The path is only known at install time (`cmake --install --prefix` and
# DESTDIR choose it then), so the entry is written then.
install(CODE "set(_entry_source [[${MAROVANE_DATA_DIR}/marovane.desktop]])
set(_entries_dir [[${CMAKE_BINARY_DIR}/installed-entries]])
set(_games_dir [[${MAROVANE_INSTALL_GAMESDIR}]])
set(_applications_dir [[${CMAKE_INSTALL_DATADIR}/applications]])")
install(CODE [[
if(IS_ABSOLUTE "${_games_dir}")
  set(_launcher "${_games_dir}/marovane-desktop")
else()
  set(_launcher "${CMAKE_INSTALL_PREFIX}/${_games_dir}/marovane-desktop")
endif()
# TryExec is a plain string; Exec is a command line, quoted when the path needs it. Both
# then escape a backslash by doubling it, and Exec a percent sign.
set(_exec "${_launcher}")
if(NOT _exec MATCHES "^[A-Za-z0-9/._+-]+$")
  foreach(_special "\\" "\"" "`" "$")
    string(REPLACE "${_special}" "\\${_special}" _exec "${_exec}")
  endforeach()
  set(_exec "\"${_exec}\"")
endif()
string(REPLACE "\\" "\\\\" _exec "${_exec}")
string(REPLACE "%" "%%" _exec "${_exec}")
string(REPLACE "\\" "\\\\" _try_exec "${_launcher}")
file(READ "${_entry_source}" _entry)
string(REPLACE "\nExec=marovane-desktop\n" "\nExec=${_exec}\n" _entry "${_entry}")
string(REPLACE "\nTryExec=marovane-desktop\n" "\nTryExec=${_try_exec}\n" _entry "${_entry}")
if(_entry MATCHES "\n(Try)?Exec=marovane-desktop\n")
  message(FATAL_ERROR "the menu entry's Exec and TryExec were not rewritten")
endif()
# One file for each destination: two installs at once (a test and a package) must not
# share it.
string(MD5 _destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(WRITE "${_entries_dir}/${_destination}/marovane.desktop" "${_entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${_applications_dir}" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     FILES "${_entries_dir}/${_destination}/marovane.desktop")
]])

install(FILES ${MAROVANE_DATA_DIR}/io.github.marovane.Marovane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(_size IN LISTS MAROVANE_ICON_SIZES)
  install(FILES ${MAROVANE_ART_DIR}/icons/marovane-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME marovane.png)
endforeach()

# Manual pages go compressed, as Debian has them; the launcher's page is a link to the
# game's, which describes both. The verifier has a page of its own.
set(_man_dir ${CMAKE_BINARY_DIR}/man)
set(_man_page ${_man_dir}/marovane.6)
set(_man_replay ${_man_dir}/marovane-replay.6)
set(_man_link ${_man_dir}/marovane-desktop.6.gz)
find_program(MAROVANE_GZIP gzip REQUIRED)
# -n leaves out the name and time, so that the same page always makes the same file.
add_custom_command(
  OUTPUT ${_man_page}.gz ${_man_replay}.gz ${_man_link}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_man_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${MAROVANE_DATA_DIR}/marovane.6 ${MAROVANE_DATA_DIR}/marovane-replay.6 ${_man_dir}
  COMMAND ${MAROVANE_GZIP} -9nf ${_man_page} ${_man_replay}
  COMMAND ${CMAKE_COMMAND} -E create_symlink marovane.6.gz ${_man_link}
  DEPENDS ${MAROVANE_DATA_DIR}/marovane.6 ${MAROVANE_DATA_DIR}/marovane-replay.6
  COMMENT "Preparing the manual pages"
  VERBATIM)
add_custom_target(marovane_manual ALL DEPENDS ${_man_page}.gz ${_man_replay}.gz ${_man_link})
install(FILES ${_man_page}.gz ${_man_replay}.gz ${_man_link} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The licences, in Debian's machine-readable copyright format: the game's own (MIT, which
# that format calls Expat) and that of the font built into the executable. Each text is
# taken from its file at the top of the source tree, indented as the format wants it.
function(marovane_copyright_text out file)
  file(READ ${file} text)
  string(REGEX REPLACE "[ \t\n]+$" "" text "${text}")
  string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
  # An empty line is written as a dot; twice, since a match cannot overlap the next one.
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}" PARENT_SCOPE)
endfunction()
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _licence)
string(FIND "${_licence}" "Permission is hereby granted" _start)
string(SUBSTRING "${_licence}" ${_start} -1 _licence)
file(WRITE ${_debian_dir}/expat.txt "${_licence}")
marovane_copyright_text(MAROVANE_EXPAT_TEXT ${_debian_dir}/expat.txt)
marovane_copyright_text(MAROVANE_DEJAVU_TEXT ${PROJECT_SOURCE_DIR}/LICENSE-DejaVu)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/LICENSE-DejaVu)
configure_file(${MAROVANE_DATA_DIR}/copyright.in ${_debian_dir}/copyright @ONLY)
install(FILES ${_debian_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Debian wants an address beside the maintainer's name, and the project
# has none to give: whoever builds a package to hand out names themselves here.
set(MAROVANE_PACKAGE_MAINTAINER "The Marovane developers"
    CACHE STRING "Maintainer of the Debian package, as 'Name <address>'")

# Its changelog names the same maintainer; only the package installs it, with the
# overrides of lintian's warnings, in a component that `cmake --install` leaves out.
configure_file(${MAROVANE_DATA_DIR}/changelog.Debian.in ${_debian_dir}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${_debian_dir}/changelog.Debian.gz
  COMMAND ${MAROVANE_GZIP} -9nkf ${_debian_dir}/changelog.Debian
  DEPENDS ${_debian_dir}/changelog.Debian
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(marovane_debian_changelog ALL DEPENDS ${_debian_dir}/changelog.Debian.gz)
install(FILES ${_debian_dir}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${MAROVANE_DATA_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME marovane COMPONENT debian EXCLUDE_FROM_ALL)

# Checked when the package is made: an address in the maintainer field, and a changelog
# entry for the version being packaged.
set(MAROVANE_PACKAGE_RELEASE 1)
set(_package_version ${PROJECT_VERSION}-${MAROVANE_PACKAGE_RELEASE})
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake @ONLY CONTENT [=[
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+>$")
  message(WARNING "The package's maintainer, '${CPACK_DEBIAN_PACKAGE_MAINTAINER}', has no "
    "address; Debian requires one. Configure with "
    "-DMAROVANE_PACKAGE_MAINTAINER='Your Name <you@example.org>' before making a package.")
endif()
file(STRINGS [[@_debian_dir@/changelog.Debian]] _top LIMIT_COUNT 1)
if(NOT _top MATCHES "^marovane \\(@_package_version@\\) ")
  message(FATAL_ERROR "data/changelog.Debian.in has no entry for @_package_version@ at the top")
endif()
]=])

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marovane)
set(CPACK_PACKAGE_VENDOR "The Marovane developers")
set(CPACK_PACKAGE_CONTACT ${MAROVANE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MAROVANE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MAROVANE_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "underwater arcade game")
# Debian wraps the long description at 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Steer a small fish through a reef full of creatures: schools of prey fish,"
  "seahorses, mantas, a crab and a shark. Eat what is small enough for your size,"
  "grow through four stages, bite the shark's tail, and type your name into the"
  "high-score table. Plays full screen or in a window, with the keyboard or any"
  "game pad. Every game is recorded; marovane-replay verifies a recording.")
# The menu entry is written at install time with the launcher's path in it, so the
# package is installed the way a system is: into DESTDIR, with the prefix it will have.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of everything: what `cmake --install` installs and the Debian-only files.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${MAROVANE_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Its dependencies are read off the libraries the executable links (dpkg-shlibdeps), so
# they follow whatever SDL the build machine has.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
