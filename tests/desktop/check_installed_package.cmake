# Unpacks the Debian package into a scratch root, the files where dpkg would put them,
# and runs the game installed there, from an empty folder and with no display: no
# DISPLAY, no WAYLAND_DISPLAY, no SDL_VIDEODRIVER. It must answer with the status and the
# one line on standard output or on standard error that are expected of it.
#   cmake -DPACKAGE_DIR=<folder holding one marovane_*.deb> -DROOT=<scratch folder>
#         [-DPROGRAM=<marovane (the default) or another program of usr/games>]
#         [-DARGUMENTS=<a;b>]
#         -DEXPECT_STATUS=<n> [-DEXPECT_STDOUT=<regex>] [-DEXPECT_STDERR=<regex>]
#         -P check_installed_package.cmake
# An EXPECT_ pattern is that of the one line the stream must hold; a stream without one
# must stay empty.

foreach(variable PACKAGE_DIR ROOT EXPECT_STATUS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()
file(GLOB DEB ${PACKAGE_DIR}/marovane_*.deb)
list(LENGTH DEB count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "not one package in ${PACKAGE_DIR}: ${DEB}")
endif()

file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/root ${ROOT}/home ${ROOT}/empty)
# The runtime folder is a short one of its own in /tmp, not one in the build folder: a
# socket's path must fit in 108 bytes, and libwayland says so on standard error when the
# folder it would put one in is too deep (a clone at a long path).
execute_process(COMMAND mktemp -d /tmp/marovane-run-XXXXXX OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot make a runtime folder in /tmp")
endif()
file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND dpkg-deb --extract ${DEB} ${ROOT}/root RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot unpack ${DEB}:\n${errors}")
endif()

if(NOT DEFINED PROGRAM)
  set(PROGRAM marovane)
endif()
set(game ${ROOT}/root/usr/games/${PROGRAM})
if(NOT EXISTS ${game})
  message(FATAL_ERROR "the package has no usr/games/${PROGRAM}")
endif()

# An environment of its own, as a session without a display would have it. CI has no
# sound card either: the game must not even try one before it has found a display.
execute_process(
  COMMAND env -i PATH=/usr/bin:/bin HOME=${ROOT}/home XDG_RUNTIME_DIR=${runtime}
          ${game} ${ARGUMENTS}
  WORKING_DIRECTORY ${ROOT}/empty
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
file(REMOVE_RECURSE ${runtime})

set(failures "")
if(NOT "${status}" STREQUAL "${EXPECT_STATUS}")
  string(APPEND failures "  it ended with ${status}, not ${EXPECT_STATUS}\n")
endif()
foreach(stream STDOUT STDERR)
  if(stream STREQUAL "STDOUT")
    set(text "${out}")
  else()
    set(text "${err}")
  endif()
  if(NOT DEFINED EXPECT_${stream} OR EXPECT_${stream} STREQUAL "")
    if(NOT text STREQUAL "")
      string(APPEND failures "  it wrote on ${stream}, which should stay empty\n")
    endif()
    continue()
  endif()
  string(REGEX MATCHALL "\n" breaks "${text}")
  list(LENGTH breaks lines)
  string(REGEX REPLACE "\n$" "" line "${text}")
  if(NOT lines EQUAL 1 OR NOT text MATCHES "\n$")
    string(APPEND failures "  ${stream} holds ${lines} lines, not one\n")
  elseif(NOT line MATCHES "${EXPECT_${stream}}")
    string(APPEND failures "  its line on ${stream} does not match '${EXPECT_${stream}}'\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The installed game, ${game} ${ARGUMENTS}, did not answer as expected:\n"
    "${failures}standard output:\n${out}\nstandard error:\n${err}")
endif()
message(STATUS "${game} ${ARGUMENTS}: status ${status}\n${out}${err}")
