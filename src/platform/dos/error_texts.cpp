/*
 * Maps a negated DOS error code, or one of the program's own codes, to a constant string.
 */
#include "platform/dos/error_texts.h"

const char *dos_error_text(int error) {
  // Negating restores the code: -2 selects case 0x02.
  switch (-error) {
  case 0x02: // file not found
  case 0x03: // path not found
    return "No such file or directory";
  case 0x04: return "Too many open files";
  case 0x05: return "Permission denied";
  case 0x06: return "Bad file descriptor";
  case 0x13: return "Read-only file system"; // a write-protected disk
  case disk_full: return "No space left on device";
  case buffer_overrun: return "Output buffer overrun";
  case stopped_by_break: return "stopped by Ctrl-C";
  // Any other number, 0 included, ends here, so the result is never null.
  default: return "Input/output error";
  }
}
