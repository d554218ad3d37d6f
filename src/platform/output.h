// Standard output, buffered. A failed write is reported on standard error
// and ends the program with exit status 1: nothing after it could reach the
// reader in order.
#ifndef CGDOTS_PLATFORM_OUTPUT_H
#define CGDOTS_PLATFORM_OUTPUT_H

#include <cstddef>

// The largest request reserve_output() takes.
inline constexpr std::size_t output_reserve_limit = 256;

// Space for at least size bytes (size <= output_reserve_limit) at the end of
// the buffered output; commit_output() says where the bytes written end.
char *reserve_output(std::size_t size);
void commit_output(char *end);

// The free space at the end of the buffered output, for a loop that writes
// many pieces of at most output_reserve_limit bytes each, one after another
// from next: a piece may begin anywhere before end. The loop keeps next
// itself and commits it when it is done. On MS-DOS a space's bytes go out as
// they are written: the glyph cache there writes CR LF itself.
struct output_space {
  char *next;
  char *end;
};
output_space reserve_output_space();

// Writes out all that is buffered.
void flush_output();

#endif
