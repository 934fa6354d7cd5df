# The game as a desktop program: the launcher the menu entry runs, the entry itself, the
# player's fish as the icon, the AppStream metadata, the manual page, and a Debian package
# of it all. The executable itself is installed by the top-level list.

set(MAROVANE_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

# The menu starts the game through the launcher, which moves it into the player's data
# folder first, so that its high scores are kept wherever the menu starts it from.
install(PROGRAMS ${MAROVANE_DATA_DIR}/marovane-desktop DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MAROVANE_DATA_DIR}/marovane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MAROVANE_DATA_DIR}/io.github.marovane.Marovane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(_size IN LISTS MAROVANE_ICON_SIZES)
  install(FILES ${MAROVANE_ART_DIR}/icons/marovane-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME marovane.png)
endforeach()

# Manual pages go compressed, as Debian has them; the launcher's page points at the
# game's.
set(_man_dir ${CMAKE_BINARY_DIR}/man)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/man-sources/marovane-desktop.6 CONTENT ".so man6/marovane.6\n")
set(_man_commands
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_man_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${MAROVANE_DATA_DIR}/marovane.6
          ${CMAKE_BINARY_DIR}/man-sources/marovane-desktop.6 ${_man_dir})
set(_man_files ${_man_dir}/marovane.6 ${_man_dir}/marovane-desktop.6)
find_program(MAROVANE_GZIP gzip)
if(MAROVANE_GZIP)
  # -n leaves out the name and time, so that the same page always makes the same file.
  list(APPEND _man_commands COMMAND ${MAROVANE_GZIP} -9nf ${_man_files})
  list(TRANSFORM _man_files APPEND .gz)
endif()
add_custom_command(
  OUTPUT ${_man_files}
  ${_man_commands}
  DEPENDS ${MAROVANE_DATA_DIR}/marovane.6 ${CMAKE_BINARY_DIR}/man-sources/marovane-desktop.6
  COMMENT "Preparing the manual pages"
  VERBATIM)
add_custom_target(marovane_manual ALL DEPENDS ${_man_files})
install(FILES ${_man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package. Its dependencies are read off the libraries the executable links
# (dpkg-shlibdeps), so they follow whatever SDL the build machine has.
set(MAROVANE_PACKAGE_CONTACT "The Marovane developers <marovane@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marovane)
set(CPACK_PACKAGE_VENDOR "The Marovane developers")
set(CPACK_PACKAGE_CONTACT ${MAROVANE_PACKAGE_CONTACT})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "underwater arcade game")
# Debian wraps the long description at 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Steer a small fish through a reef full of creatures: schools of prey fish,"
  "seahorses, mantas, a crab and a shark. Eat what is small enough for your size,"
  "grow through four stages, bite the shark's tail, and type your name into the"
  "high-score table. Plays full screen or in a window, with the keyboard or any"
  "game pad.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
