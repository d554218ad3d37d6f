// A byte pattern right after the output buffer, where nothing writes. The
// program checks it as it ends: output that outgrew the room reserved for
// it shows there instead of passing unseen.
#ifndef CGDOTS_PLATFORM_DOS_OUTPUT_GUARD_H
#define CGDOTS_PLATFORM_DOS_OUTPUT_GUARD_H

void set_output_guard();

// Whether the guard is as set; if not, says so on standard error.
bool check_output_guard();

#endif
