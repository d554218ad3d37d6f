// Text-mode output as MS-DOS wants it: every LF goes out as CR LF. The
// bytes are written into a buffer as the program makes them and expanded
// there in place, with no call of the system.
#ifndef CGDOTS_PLATFORM_DOS_TEXT_OUTPUT_H
#define CGDOTS_PLATFORM_DOS_TEXT_OUTPUT_H

#include <cstddef>

struct text_buffer {
  char *bytes;
  std::size_t size;
  std::size_t used;
};

// Whether size bytes written after what is used still fit once every LF
// among them has become CR LF.
bool has_text_room(const text_buffer &buffer, std::size_t size);

// Takes the bytes from the end of what is used up to end as used, each LF
// among them made CR LF.
void commit_text(text_buffer &buffer, char *end);

#endif
