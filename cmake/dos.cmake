# CGDOTS.COM, and CGDUMP.COM, which writes the machine's font to a file, for
# MS-DOS on a PC-98, in build/dos; `--target dos_test_programs` adds the
# programs their tests run: CGSTUB.COM (a stand-in for the character
# generator), RDONLY.COM (which keeps MS-DOS's rule for read-only files),
# NEWLINES.COM, ERRTO.COM, FAILDOS.COM (which fails a DOS call of a program
# it runs) and FLAGS.COM (which checks the flags the start-up leaves). The
# code of the system is the same as the host's; only src/platform/dos
# differs. Needs GCC with 32-bit support (Debian: g++-multilib).
include(CheckCXXSourceCompiles)

set(CGDOTS_DOS_FLAGS -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic
    -fno-asynchronous-unwind-tables -fno-stack-protector -fcf-protection=none
    -fno-threadsafe-statics -Os -std=c++20 -Wall -Wextra -Wshadow -DCGDOTS_TEXT_BLOCK=1024)
if(CGDOTS_WERROR)
  list(APPEND CGDOTS_DOS_FLAGS -Werror)
endif()

set(CMAKE_REQUIRED_FLAGS "-m16 -march=i386 -ffreestanding")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY) # compiled, not linked
check_cxx_source_compiles("#include <cstdint>\nint main() { return INT8_C(0); }" CGDOTS_CAN_BUILD_DOS)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CGDOTS_CAN_BUILD_DOS)
  cgdots_part_missing("g++ cannot build for 16-bit MS-DOS here (Debian: g++-multilib): no dos target")
  return()
endif()

set(dos_dir ${PROJECT_BINARY_DIR}/dos)
file(MAKE_DIRECTORY ${dos_dir}/obj)
# What every program for MS-DOS here needs: the start-up, the buffered output
# and its messages. Of them, text_output, command_tail and error_texts are
# plain logic, which the host's tests build as well.
set(dos_output_sources
  src/platform/dos/start.cpp src/platform/dos/command_tail.cpp src/platform/dos/output.cpp
  src/platform/dos/text_output.cpp src/platform/dos/diagnostics.cpp
  src/platform/dos/error_texts.cpp)
set(dos_sources ${CGDOTS_ENTRY_SOURCE} ${CGDOTS_STAGE_SOURCES} ${dos_output_sources}
  src/platform/dos/cgdots_name.cpp src/platform/dos/bios.cpp src/platform/dos/files.cpp
  src/platform/dos/glyph_cache.cpp src/platform/dos/glyph_text.cpp)
# font_dump, like the plain logic above, is built for the host's tests too.
set(dump_sources src/cgdump/main.cpp src/cgdump/font_dump.cpp
  src/platform/dos/bios.cpp ${dos_output_sources})

# The object of source, compiled for MS-DOS, in variable object.
function(cgdots_dos_object source object)
  string(REPLACE "/" "_" name ${source})
  set(path ${dos_dir}/obj/${name}.o)
  add_custom_command(OUTPUT ${path}
    COMMAND ${CMAKE_CXX_COMPILER} ${CGDOTS_DOS_FLAGS} -I${PROJECT_SOURCE_DIR}/src -MD -MF ${path}.d
            -c ${PROJECT_SOURCE_DIR}/${source} -o ${path}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    DEPFILE ${path}.d
    COMMENT "Compiling ${source} for MS-DOS" VERBATIM)
  set(${object} ${path} PARENT_SCOPE)
endfunction()

set(start_object ${dos_dir}/obj/start.S.o)
add_custom_command(OUTPUT ${start_object}
  COMMAND ${CMAKE_CXX_COMPILER} -m16 -march=i386 -I${PROJECT_SOURCE_DIR}/src
          -c ${PROJECT_SOURCE_DIR}/src/platform/dos/start.S -o ${start_object}
  DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/dos/start.S
          ${PROJECT_SOURCE_DIR}/src/platform/dos/processor_check.h
          ${PROJECT_SOURCE_DIR}/src/command_line/exit_status.h VERBATIM)

set(linker_script ${PROJECT_SOURCE_DIR}/src/platform/dos/dos.ld)
set(link_flags -m32 -nostdlib -static -no-pie -Wl,--build-id=none -Wl,--no-warn-rwx-segments
    -T ${linker_script})

# The program program.COM from the sources; FIRST, an object that goes
# before the start-up's.
function(cgdots_dos_program program)
  cmake_parse_arguments(arg "" "FIRST" "" ${ARGN})
  set(objects)
  foreach(source IN LISTS arg_UNPARSED_ARGUMENTS)
    cgdots_dos_object(${source} object)
    list(APPEND objects ${object})
  endforeach()
  string(TOLOWER ${program} elf)
  add_custom_command(OUTPUT ${dos_dir}/${program}.COM
    COMMAND ${CMAKE_CXX_COMPILER} ${link_flags} -o ${dos_dir}/${elf}.elf ${arg_FIRST} ${start_object}
            ${objects}
    COMMAND ${CMAKE_OBJCOPY} -O binary ${dos_dir}/${elf}.elf ${dos_dir}/${program}.COM
    DEPENDS ${arg_FIRST} ${start_object} ${objects} ${linker_script}
    COMMENT "Linking ${program}.COM" VERBATIM)
endfunction()

cgdots_dos_program(CGDOTS ${dos_sources})
cgdots_dos_program(CGDUMP ${dump_sources})
# For the tests: the output of the worst case, every byte an LF.
cgdots_dos_program(NEWLINES tests/dos/newlines.cpp ${dos_output_sources})
# For the tests: a program that starts with flags of its own and checks that
# the start-up leaves them as it found them.
set(flags_entry_object ${dos_dir}/obj/flags_entry.S.o)
add_custom_command(OUTPUT ${flags_entry_object}
  COMMAND ${CMAKE_CXX_COMPILER} -m16 -march=i386 -c ${PROJECT_SOURCE_DIR}/tests/dos/flags_entry.S
          -o ${flags_entry_object}
  DEPENDS ${PROJECT_SOURCE_DIR}/tests/dos/flags_entry.S ${PROJECT_SOURCE_DIR}/tests/dos/flags.h
  VERBATIM)
cgdots_dos_program(FLAGS tests/dos/flags.cpp ${dos_output_sources} FIRST ${flags_entry_object})

# A test program of one assembler source, tests/dos/name.S, with the
# definitions and the further files it depends on after DEFINITIONS and
# DEPENDS.
function(cgdots_dos_test_program program name)
  cmake_parse_arguments(arg "" "" "DEFINITIONS;DEPENDS" ${ARGN})
  add_custom_command(OUTPUT ${dos_dir}/${program}.COM
    COMMAND ${CMAKE_CXX_COMPILER} -m32 -c ${arg_DEFINITIONS} -I${PROJECT_SOURCE_DIR}/src
            ${PROJECT_SOURCE_DIR}/tests/dos/${name}.S -o ${dos_dir}/obj/${name}.o
    COMMAND ${CMAKE_CXX_COMPILER} ${link_flags} -o ${dos_dir}/${name}.elf ${dos_dir}/obj/${name}.o
    COMMAND ${CMAKE_OBJCOPY} -O binary ${dos_dir}/${name}.elf ${dos_dir}/${program}.COM
    DEPENDS ${PROJECT_SOURCE_DIR}/tests/dos/${name}.S ${PROJECT_SOURCE_DIR}/tests/dos/resident.inc
            ${PROJECT_SOURCE_DIR}/tests/dos/run_program.inc
            ${linker_script} ${arg_DEPENDS}
    COMMENT "Assembling ${program}.COM, for the tests" VERBATIM)
endfunction()

# A program run with its standard error in a file, in the 8086's
# instructions alone, so that it runs wherever the programs' processor check
# does.
cgdots_dos_test_program(ERRTO errto)
# MS-DOS's rule for read-only files, which DOSBox does not keep.
cgdots_dos_test_program(RDONLY rdonly)
# A program run with one of its DOS calls failed, or Ctrl-C typed.
cgdots_dos_test_program(FAILDOS faildos)
# The character generator's stand-in.
cgdots_dos_test_program(CGSTUB cgstub DEFINITIONS -DFONT_IMAGE_PATH="${CGDOTS_FONT_IMAGE}"
  DEPENDS ${PROJECT_SOURCE_DIR}/src/font/character_set.h ${PROJECT_SOURCE_DIR}/src/font/font_rom.h
          ${CGDOTS_FONT_IMAGE})

# The millisecond counter of bench/run_dos.
cgdots_dos_test_program(TICKS ticks)

add_custom_target(dos ALL DEPENDS ${dos_dir}/CGDOTS.COM ${dos_dir}/CGDUMP.COM)
# The stand-ins are built for the MS-DOS cases (tests/CMakeLists.txt), not by
# default.
add_custom_target(dos_test_programs DEPENDS ${dos_dir}/CGSTUB.COM ${dos_dir}/NEWLINES.COM
  ${dos_dir}/ERRTO.COM ${dos_dir}/RDONLY.COM ${dos_dir}/FAILDOS.COM ${dos_dir}/FLAGS.COM)
add_custom_target(dos_bench_programs DEPENDS ${dos_dir}/CGDOTS.COM ${dos_dir}/TICKS.COM)
set(CGDOTS_DOS_PROGRAM ${dos_dir}/CGDOTS.COM)
set(CGDOTS_DOS_DUMP ${dos_dir}/CGDUMP.COM)
set(CGDOTS_DOS_STUB ${dos_dir}/CGSTUB.COM)
set(CGDOTS_DOS_NEWLINES ${dos_dir}/NEWLINES.COM)
set(CGDOTS_DOS_ERRTO ${dos_dir}/ERRTO.COM)
set(CGDOTS_DOS_RDONLY ${dos_dir}/RDONLY.COM)
set(CGDOTS_DOS_FAILDOS ${dos_dir}/FAILDOS.COM)
set(CGDOTS_DOS_FLAGS ${dos_dir}/FLAGS.COM)
