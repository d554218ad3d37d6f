# The check that a file can serve as the font image. Its size is the one
# that src/font/font_rom.h gives.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../src/font/font_rom.h" size_line
     REGEX "^#define FONT_ROM_SIZE ")
string(REGEX REPLACE "^#define FONT_ROM_SIZE (0x[0-9A-Fa-f]+).*" "\\1" size_hex "${size_line}")
math(EXPR CGDOTS_FONT_IMAGE_BYTES "${size_hex}")

function(cgdots_check_font_image path)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "CGDOTS_FONT_IMAGE: ${path}: no such file")
  endif()
  file(SIZE "${path}" size)
  if(NOT size EQUAL CGDOTS_FONT_IMAGE_BYTES)
    message(FATAL_ERROR
      "CGDOTS_FONT_IMAGE: ${path} is ${size} bytes; a font image is "
      "${CGDOTS_FONT_IMAGE_BYTES} bytes (${size_hex}), laid out as a PC-98 font-ROM dump")
  endif()
endfunction()

# Run as a script: cmake -DFONT_IMAGE=PATH -P font_image.cmake
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FONT_IMAGE)
  cgdots_check_font_image("${FONT_IMAGE}")
endif()
