// Byte-level access to the inputs. Every call that can fail returns a
// negative error number on failure, which report_error() (diagnostics.h)
// turns into the system's text.
#ifndef CGDOTS_PLATFORM_FILES_H
#define CGDOTS_PLATFORM_FILES_H

#include <cstddef>

// A handle for the named file, opened for reading.
int open_input(const char *name);

// The handle of standard input, which is never closed.
int standard_input();

// Reads up to size bytes; 0 at the end of the input.
long read_input(int handle, void *bytes, std::size_t size);

void close_input(int handle);

// Whether a read of the handle may wait for input yet to come, as one of a
// terminal or a pipe may; a read of a file does not.
bool input_may_wait(int handle);

// Whether the handle's file is the regular file that standard output writes
// into, so that reading it on would read the program's own output.
bool input_is_output(int handle);

#endif
