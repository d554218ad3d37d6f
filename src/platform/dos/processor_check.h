/* The processor check at the start of every MS-DOS program of the project
   (start.S): on an 8086, a V30 or an 80286 the program writes
   "NAME: this program needs an 80386 or later" to standard error and ends
   with OLD_PROCESSOR_STATUS, touching no file. Given less than its 64 KiB
   segment, it writes "NAME: this program needs 64 KiB of memory" and ends
   with FAILURE_STATUS in the same way. */
#ifndef CGDOTS_PLATFORM_DOS_PROCESSOR_CHECK_H
#define CGDOTS_PLATFORM_DOS_PROCESSOR_CHECK_H

#include "command_line/exit_status.h"

#ifndef __ASSEMBLER__
/* The program's name in its messages, which each program defines. */
extern "C" const char program_name[];

/* What the critical-error handler of start.S is: a far address DOS calls. */
extern "C" void fail_critical_error();

/* The Ctrl-C handler of start.S (interrupt 23h), for a program that must
   stop in its own time: it sets break_requested, which the program checks,
   and DOS goes on with the call it was in. */
extern "C" void note_break();
extern "C" volatile unsigned char break_requested;
#endif

#endif
