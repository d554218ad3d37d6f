// FLAGS.COM, for the tests: exits 0 where the start-up left the flags it
// must keep as flags_entry.S set them; otherwise writes the flags it found to
// standard error and exits 1.
#include <cstdint>

#include "flags.h"
#include "platform/dos/error_output.h"
#include "platform/dos/processor_check.h"

extern "C" const char program_name[] = "flags";

int main(int, char **) {
  std::uint16_t flags;
  asm volatile("pushfw\n\tpopw %0" : "=r"(flags));
  if ((flags & FLAGS_KEPT) == FLAGS_EXPECTED)
    return 0;
  char text[] = "FLAGS ????h\r\n";
  for (int i = 0; i < 4; ++i)
    text[6 + i] = "0123456789ABCDEF"[flags >> (12 - 4 * i) & 0xF];
  put_error_text(text);
  return 1;
}
