#include "platform/dos/text_output.h"

bool has_text_room(const text_buffer &buffer, std::size_t size) {
  // Every one of the bytes may be an LF.
  return buffer.used + 2 * size <= buffer.size;
}

void commit_text(text_buffer &buffer, char *end) {
  char *const start = buffer.bytes + buffer.used;
  std::size_t newlines = 0;
  for (const char *p = start; p != end; ++p)
    newlines += *p == '\n';
  // From the end down, so that each byte moves before it is overwritten.
  char *to = end + newlines;
  buffer.used = static_cast<std::size_t>(to - buffer.bytes);
  for (const char *p = end; newlines > 0;) {
    *--to = *--p;
    if (*p == '\n') {
      *--to = '\r';
      --newlines;
    }
  }
}
