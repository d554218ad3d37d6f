// NEWLINES.COM: the worst case of the MS-DOS output, for its tests. For
// every size up to the largest reservation, one 'x' (which moves the next
// reservation along the buffer), then a reservation of that size filled
// with LFs, every one of which becomes CR LF.
#include <cstddef>

#include "platform/dos/processor_check.h"
#include "platform/output.h"

extern "C" const char program_name[] = "newlines";

int main(int, char **) {
  for (std::size_t size = 1; size <= output_reserve_limit; ++size) {
    char *out = reserve_output(1);
    *out++ = 'x';
    commit_output(out);
    out = reserve_output(size);
    for (std::size_t i = 0; i < size; ++i)
      *out++ = '\n';
    commit_output(out);
  }
  flush_output();
  return 0;
}
