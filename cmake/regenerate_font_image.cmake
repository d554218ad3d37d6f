# Makes the font image anew and compares it, and what the generator writes
# beside it, with the committed files.
# cmake -DGENERATOR=EXE "-DFONTS=FONT;..." -DCOMMITTED=DIR -DOUT=DIR -P regenerate_font_image.cmake
foreach(font IN LISTS FONTS)
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "${font} is not installed: the image cannot be made anew "
                        "(fonts/README.md names its package)")
  endif()
endforeach()
set(outputs font.rom sources.txt empty-cells.txt cells.txt)
file(MAKE_DIRECTORY "${OUT}")
list(TRANSFORM outputs PREPEND "${OUT}/" OUTPUT_VARIABLE paths)
execute_process(COMMAND "${GENERATOR}" ${paths} ${FONTS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed")
endif()
foreach(file IN LISTS outputs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${COMMITTED}/${file}" "${OUT}/${file}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "fonts/${file} differs from what the generator makes of the fonts")
  endif()
endforeach()
message(STATUS "fonts/font.rom, sources.txt, empty-cells.txt and cells.txt are reproduced byte for byte")
