// An allocation that fails ends the program as its other failures do: a
// message on standard error and a failure status, never an abort with no
// word of why.
#ifndef CGDOTS_MEMORY_OUT_OF_MEMORY_H
#define CGDOTS_MEMORY_OUT_OF_MEMORY_H

// From here on, an allocation that fails writes "PROGRAM: out of memory" on
// standard error and ends the program with status.
void end_when_memory_runs_out(const char *program, int status);

// Says so as the new-handler does and ends the program at once, for a
// library that ends it through exit() when an allocation fails (from an
// atexit() handler, where exit() may not be called again).
[[noreturn]] void end_out_of_memory_now();

#endif
