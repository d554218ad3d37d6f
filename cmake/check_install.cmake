# Installs the build into a fresh prefix and runs the installed cgdots.
# cmake -DBUILD=DIR -DPREFIX=DIR -DSAMPLE=FILE -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file bin/cgdots share/man/man1/cgdots.1.gz share/man/man1/cgdump.1.gz
             share/doc/cgdots/copyright
             share/doc/cgdots/changelog.gz share/doc/cgdots/fonts/README.md)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()
if(EXISTS "${BUILD}/cgview")
  foreach(file bin/cgview share/man/man1/cgview.1.gz bin/cgfont share/man/man1/cgfont.1.gz)
    if(NOT EXISTS "${PREFIX}/${file}")
      message(FATAL_ERROR "${file} is not installed")
    endif()
  endforeach()
endif()
execute_process(COMMAND "${PREFIX}/bin/cgdots" "${SAMPLE}" OUTPUT_VARIABLE installed
                RESULT_VARIABLE status)
execute_process(COMMAND "${BUILD}/cgdots" "${SAMPLE}" OUTPUT_VARIABLE built)
if(NOT status EQUAL 0 OR NOT installed STREQUAL built OR installed STREQUAL "")
  message(FATAL_ERROR "the installed cgdots does not print what the built one does")
endif()
message(STATUS "installed into ${PREFIX}")
