# Makes the font image anew and compares it with the committed one.
# cmake -DGENERATOR=EXE -DFONTS=KANJI16;ANK16;ANK16LATIN;MISAKI -DCOMMITTED=DIR -DOUT=DIR
#       -P regenerate_font_image.cmake
foreach(font IN LISTS FONTS)
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "${font} is not installed: the image cannot be made anew")
  endif()
endforeach()
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${GENERATOR}" ${FONTS} "${OUT}/font.rom" "${OUT}/ank-sources.txt"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed")
endif()
foreach(file font.rom ank-sources.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${COMMITTED}/${file}" "${OUT}/${file}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "fonts/${file} differs from what the generator makes of the fonts")
  endif()
endforeach()
message(STATUS "fonts/font.rom and fonts/ank-sources.txt are reproduced byte for byte")
