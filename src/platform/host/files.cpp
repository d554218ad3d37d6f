/*
 * Opens, reads and examines inputs by descriptor; a failed open or read returns the negated error
 * number in place of the handle or count.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/open_file.h"
#include "files/read_some.h"
#include "files/same_file.h"

int open_input(const char *name) {
  int handle;
  if (const failure failed = open_file(name, O_RDONLY, handle))
    return -failed.error;
  return handle;
}

int standard_input() { return STDIN_FILENO; }

long read_input(int handle, void *bytes, std::size_t size) {
  std::size_t count;
  if (const failure failed = read_some(handle, bytes, size, count))
    return -failed.error;
  return static_cast<long>(count);
}

void close_input(int handle) { ::close(handle); }

// With standard output closed, an input may be opened as descriptor 1; that
// input is not the output.
bool input_is_output(int handle) {
  struct stat input, output;
  // Only a regular file can match: a terminal may well be both input and output.
  return handle != STDOUT_FILENO && ::fstat(handle, &input) == 0 &&
         ::fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(input.st_mode) && same_file(input, output);
}

// A handle whose status cannot be read counts as one that may wait.
bool input_may_wait(int handle) {
  struct stat status;
  return ::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode);
}
