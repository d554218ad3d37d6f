# The check that a file can serve as the font image.
set(CGDOTS_FONT_IMAGE_BYTES 288768)

function(cgdots_check_font_image path)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "CGDOTS_FONT_IMAGE: ${path}: no such file")
  endif()
  file(SIZE "${path}" size)
  if(NOT size EQUAL CGDOTS_FONT_IMAGE_BYTES)
    message(FATAL_ERROR
      "CGDOTS_FONT_IMAGE: ${path} is ${size} bytes; a font image is "
      "${CGDOTS_FONT_IMAGE_BYTES} bytes (0x46800), laid out as a PC-98 font-ROM dump")
  endif()
endfunction()

# Run as a script: cmake -DFONT_IMAGE=PATH -P font_image.cmake
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FONT_IMAGE)
  cgdots_check_font_image("${FONT_IMAGE}")
endif()
