/*
 * Prints problems to standard error, names made printable first; error numbers arrive negated, as
 * files.cpp returns them.
 */
#include "platform/diagnostics.h"

#include <cstdio>
#include <cstring>

#include "names/printable.h"

void report_error(const char *what, int error) { report_problem(what, std::strerror(-error)); }

void report_problem(const char *what, const char *reason) {
  char shown[printable_name_room];
  std::fprintf(stderr, "cgdots: %s: %s\n", printable_name(what, shown), reason);
}
