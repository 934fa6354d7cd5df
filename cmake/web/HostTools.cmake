# The browser build's pictures and recordings: artgen and wavegen run at build time, so
# they are built for this machine, with its own compiler and cairo, in a build of their
# own inside the browser's build folder. They stand in for the targets of the same names,
# so cmake/Assets.cmake runs them as it runs the desktop's.

include(ExternalProject)

find_program(MAROVANE_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(_host_tools ${CMAKE_BINARY_DIR}/host-tools)

foreach(_tool artgen wavegen)
  ExternalProject_Add(${_tool}_for_this_machine
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/${_tool}
    BINARY_DIR ${_host_tools}/${_tool}
    PREFIX ${_host_tools}/${_tool}-prefix
    CMAKE_ARGS -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${MAROVANE_HOST_CXX}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${_tool}
    BUILD_BYPRODUCTS ${_host_tools}/${_tool}/${_tool}
    INSTALL_COMMAND ""
    # Build again whenever the tool's sources change.
    BUILD_ALWAYS ON)
  add_executable(${_tool} IMPORTED GLOBAL)
  set_target_properties(${_tool} PROPERTIES IMPORTED_LOCATION ${_host_tools}/${_tool}/${_tool})
  add_dependencies(${_tool} ${_tool}_for_this_machine)
endforeach()

# zlib is only the PNG writer's, which the browser build leaves out; nothing to link.
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
