# The code of the system, the same on every target, relative to the source
# directory. The host, MS-DOS and fuzz builds all take it from here.
set(CGDOTS_PART_SOURCES
  src/input/print_file.cpp
  src/input/scanner.cpp
  src/input/text_reader.cpp
  src/glyph/print_glyph.cpp)
# The entry point, apart: tests link the stages without it.
set(CGDOTS_ENTRY_SOURCE src/input/main.cpp)
