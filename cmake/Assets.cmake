# The pictures and recordings are drawn and synthesised by the build, then linked into
# the executable together with the font, so that the game reads no file but its scores.

set(MAROVANE_ART_DIR ${CMAKE_BINARY_DIR}/art)
set(MAROVANE_SOUND_DIR ${CMAKE_BINARY_DIR}/sound)
set(MAROVANE_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${MAROVANE_FONT})
  message(FATAL_ERROR "DejaVu Sans is missing (${MAROVANE_FONT}); run scripts/install-deps")
endif()

# The catalogues name every picture and every recording; the files follow from their
# rows, so that a picture added to the catalogue is drawn and embedded without a word
# here. A change of either catalogue configures the build again.
set(_image_catalogue ${PROJECT_SOURCE_DIR}/assets/image_catalogue.h)
set(_sound_catalogue ${PROJECT_SOURCE_DIR}/assets/sound_catalogue.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_image_catalogue} ${_sound_catalogue})
# Picture rows read {list, item, width, height, key, transparent}.
file(STRINGS ${_image_catalogue} _picture_rows REGEX "^ *{[0-9]+, [0-9]+, [0-9]+, [0-9]+, 0x")
set(_art_files)
foreach(_row IN LISTS _picture_rows)
  string(REGEX MATCH "^ *{([0-9]+), ([0-9]+)," _match "${_row}")
  list(APPEND _art_files ${MAROVANE_ART_DIR}/DXImageList${CMAKE_MATCH_1}-${CMAKE_MATCH_2}.bmp)
endforeach()
# Recording rows read {index, bits, samples, looped, copies}.
file(STRINGS ${_sound_catalogue} _wave_rows REGEX "^ *{[0-9]+, (8|16), [0-9]+, ")
set(_sound_files)
foreach(_row IN LISTS _wave_rows)
  string(REGEX MATCH "^ *{([0-9]+)," _match "${_row}")
  list(APPEND _sound_files ${MAROVANE_SOUND_DIR}/DXWaveList1-${CMAKE_MATCH_1}.wav)
endforeach()
list(LENGTH _art_files _picture_count)
list(LENGTH _sound_files _wave_count)
if(_picture_count EQUAL 0 OR _wave_count EQUAL 0)
  message(FATAL_ERROR "no pictures or no recordings found in the catalogues (${_picture_count}, ${_wave_count})")
endif()

# The application icons come from the same run; the install step takes them from here.
set(MAROVANE_ICON_SIZES 32 48 64 128 256)
set(MAROVANE_ICON_FILES)
foreach(_size IN LISTS MAROVANE_ICON_SIZES)
  list(APPEND MAROVANE_ICON_FILES ${MAROVANE_ART_DIR}/icons/marovane-${_size}.png)
endforeach()

# The drawing tools run at build time only; under the sanitizers the cairo and font
# libraries' own caches would count as leaks and stop the build, hence detect_leaks=0.
add_custom_command(
  OUTPUT ${_art_files} ${MAROVANE_ART_DIR}/contact-sheet.png ${MAROVANE_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MAROVANE_ART_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:artgen> ${MAROVANE_ART_DIR}
  DEPENDS artgen
  COMMENT "Drawing the pictures"
  VERBATIM)
add_custom_command(
  OUTPUT ${_sound_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MAROVANE_SOUND_DIR}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:wavegen> ${MAROVANE_SOUND_DIR}
  DEPENDS wavegen
  COMMENT "Synthesising the recordings"
  VERBATIM)
add_custom_target(marovane_assets DEPENDS ${_art_files} ${_sound_files} ${MAROVANE_ICON_FILES})

# One assembler blob per file, named in a table the game looks files up in.
set(_embed_files ${_art_files} ${_sound_files} ${MAROVANE_FONT})
set(_asm "")
set(_table "")
set(_decls "")
set(_index 0)
foreach(_file IN LISTS _embed_files)
  get_filename_component(_name ${_file} NAME)
  set(_section ".section .rodata")
  set(_section_end ".previous")
  if(EMSCRIPTEN)
    # WebAssembly's assembler wants every blob in a data section of its own, flags given,
    # and knows no .previous.
    set(_section ".section .rodata.marovane_blob_${_index},\\\"\\\",@")
    set(_section_end ".text")
  endif()
  string(APPEND _asm
    "${_section}\\n.balign 16\\n.global marovane_blob_${_index}\\n.hidden marovane_blob_${_index}\\n"
    "marovane_blob_${_index}:\\n.incbin \\\"${_file}\\\"\\n"
    ".global marovane_blob_${_index}_end\\n.hidden marovane_blob_${_index}_end\\nmarovane_blob_${_index}_end:\\n.byte 0\\n${_section_end}\\n")
  string(APPEND _decls "extern \"C\" const uint8_t marovane_blob_${_index}[];\nextern \"C\" const uint8_t marovane_blob_${_index}_end[];\n")
  string(APPEND _table "  {\"${_name}\", marovane_blob_${_index}, size_t(marovane_blob_${_index}_end - marovane_blob_${_index})},\n")
  math(EXPR _index "${_index} + 1")
endforeach()
set(MAROVANE_EMBEDDED_CPP ${CMAKE_BINARY_DIR}/embedded_files.cpp)
file(CONFIGURE OUTPUT ${MAROVANE_EMBEDDED_CPP} CONTENT
"// Written by the build: the pictures, the recordings and the font.
#include \"components/embedded.h\"

__asm__(\"${_asm}\");

${_decls}
extern const TEmbeddedFile EmbeddedFiles[] = {
${_table}};
extern const size_t EmbeddedFileCount = ${_index};
")
set_source_files_properties(${MAROVANE_EMBEDDED_CPP} PROPERTIES OBJECT_DEPENDS "${_embed_files}")
