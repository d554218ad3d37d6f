# The stages of cgdots, the same on every target, relative to the source
# directory. The host, MS-DOS and fuzz builds all take them from here.
set(CGDOTS_STAGE_SOURCES
  src/cgdots/print_file.cpp
  src/cgdots/print_text.cpp
  src/cgdots/text_reader.cpp
  src/cgdots/print_glyph.cpp)
# The entry point, apart: tests link the stages without it.
set(CGDOTS_ENTRY_SOURCE src/cgdots/main.cpp)
