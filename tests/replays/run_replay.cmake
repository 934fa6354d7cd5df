# Runs one replay in a fresh folder and compares what it prints with what it must print:
# the whole text, or for a long trace its SHA-256 digest (an EXPECTED file ending in
# .sha256). Called by the tests of tests/replays/CMakeLists.txt with -DTOOL, -DSCRIPT,
# -DEXPECTED, -DWORK, -DOPTIONS and optionally -DTABLE, -DSAVED_TABLE, -DEXIT, -DERROR.

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/scores)
if(TABLE)
  file(COPY_FILE ${TABLE} ${WORK}/scores/MV_Highscore.mv)
endif()

separate_arguments(_options UNIX_COMMAND "${OPTIONS}")
execute_process(
  COMMAND ${TOOL} ${_options} --scores ${WORK}/scores ${SCRIPT}
  OUTPUT_FILE ${WORK}/out.json
  ERROR_VARIABLE _error
  RESULT_VARIABLE _status)

if(NOT "${EXIT}" STREQUAL "")
  if(NOT _status EQUAL EXIT)
    message(FATAL_ERROR "expected exit status ${EXIT}, got ${_status}: ${_error}")
  endif()
  if(NOT "${_error}" MATCHES "${ERROR}")
    message(FATAL_ERROR "expected a message matching \"${ERROR}\", got: ${_error}")
  endif()
  return()
endif()

if(NOT _status EQUAL 0)
  message(FATAL_ERROR "marovane-replay failed with status ${_status}: ${_error}")
endif()

if(EXPECTED MATCHES "\\.sha256$")
  file(STRINGS ${EXPECTED} _want LIMIT_COUNT 1)
  file(SHA256 ${WORK}/out.json _got)
  if(NOT _got STREQUAL _want)
    message(FATAL_ERROR "the output's digest is ${_got}, not ${_want}; the output is in ${WORK}/out.json")
  endif()
  return()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${WORK}/out.json RESULT_VARIABLE _differs)
if(_differs)
  execute_process(COMMAND diff -u ${EXPECTED} ${WORK}/out.json OUTPUT_VARIABLE _diff)
  message(FATAL_ERROR "the final state differs from ${EXPECTED}:\n${_diff}")
endif()

if(SAVED_TABLE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SAVED_TABLE} ${WORK}/scores/MV_Highscore.mv
                  RESULT_VARIABLE _differs)
  if(_differs)
    file(READ ${SAVED_TABLE} _want HEX)
    file(READ ${WORK}/scores/MV_Highscore.mv _got HEX)
    message(FATAL_ERROR "the saved high-score table differs from ${SAVED_TABLE}:\nwant ${_want}\ngot  ${_got}")
  endif()
endif()
