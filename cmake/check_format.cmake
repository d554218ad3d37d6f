# Run as a test: every C++ file of the project is as clang-format
# (.clang-format) writes it. -DCLANG_FORMAT=PROGRAM -DSOURCE_DIR=DIR.
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/tests/*.cpp
     ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h
     ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/bench/*.cpp)
list(SORT sources)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "these files differ from clang-format's layout (clang-format -i FILE)")
endif()
