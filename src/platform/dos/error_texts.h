// What the program says of the errors MS-DOS reports.
#ifndef CGDOTS_PLATFORM_DOS_ERROR_TEXTS_H
#define CGDOTS_PLATFORM_DOS_ERROR_TEXTS_H

// A write that DOS took only in part: the disk is full. DOS itself reports
// no error then.
inline constexpr unsigned disk_full = 0x27;

// Not one of DOS's: the output outgrew the buffer that holds it.
inline constexpr unsigned buffer_overrun = 0x100;

// Not one of DOS's: Ctrl-C or Ctrl-Break stopped the program.
inline constexpr unsigned stopped_by_break = 0x101;

// The text for error, a DOS error code negated (dos_error() in dos.h): the
// one the host's C library has for the same failure, so that both programs
// report it alike.
const char *dos_error_text(int error);

#endif
