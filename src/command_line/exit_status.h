/* The exit statuses of every program, each named once.

   cgdots, cgview and CGDUMP.COM end with 0 when every input was read and
   all the output written, 1 when something could not be, and 2 (cgview,
   CGDUMP.COM) for a command line they do not take. cgfont's are cmp's,
   since diff compares: 0 the same, 1 different, 2 trouble, a usage error
   included. The MS-DOS programs have two more of their own.

   A C header the assembler reads too, for start.S's checks. */
#ifndef CGDOTS_COMMAND_LINE_EXIT_STATUS_H
#define CGDOTS_COMMAND_LINE_EXIT_STATUS_H

/* status_failure, which start.S's check of its memory ends with too. */
#define FAILURE_STATUS 1

/* The MS-DOS programs on an 8086, a V30 or an 80286. */
#define OLD_PROCESSOR_STATUS 5

#ifndef __ASSEMBLER__
inline constexpr int status_success = 0, status_failure = FAILURE_STATUS, status_usage = 2;

inline constexpr int status_same = 0, status_differ = 1, status_trouble = 2;

/* An MS-DOS program that found its own output buffer overrun: a fault of the
   program, not of its input. */
inline constexpr int status_output_overrun = 3;

inline constexpr int status_old_processor = OLD_PROCESSOR_STATUS;
#endif

#endif
