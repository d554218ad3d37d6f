#include "memory/out_of_memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "files/write_all.h"

namespace {

const char *ending_program = "";
int ending_status = 1;

// Called by operator new in place of throwing std::bad_alloc: an exception
// would need memory of its own, and would abort wherever it crossed a
// function that cannot throw.
void say_out_of_memory() {
  char text[96];
  const int length = std::snprintf(text, sizeof text, "%s: out of memory\n", ending_program);
  if (length > 0)
    write_all(STDERR_FILENO, text, static_cast<std::size_t>(length));
}

void out_of_memory() {
  say_out_of_memory();
  std::exit(ending_status);
}

} // namespace

void end_when_memory_runs_out(const char *program, int status) {
  ending_program = program;
  ending_status = status;
  std::set_new_handler(out_of_memory);
}

void end_out_of_memory_now() {
  say_out_of_memory();
  ::_exit(ending_status);
}
