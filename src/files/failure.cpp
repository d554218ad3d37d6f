/*
 * Makes failures whose reason is in words, and turns either kind into text for a message.
 */
#include "files/failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "names/printable.h"

failure refusal(const char *format, ...) {
  failure refused;
  std::va_list args;
  va_start(args, format);
  // error stays 0, so text that comes out empty would read as success.
  std::vsnprintf(refused.why, sizeof refused.why, format, args);
  va_end(args);
  return refused;
}

const char *failure_reason(const failure &failed) {
  // strerror's text may be overwritten by its next call.
  return failed.error ? std::strerror(failed.error) : failed.why;
}

void report_failure(const char *program, const char *name, const failure &failed) {
  char shown[printable_name_room];
  std::fprintf(stderr, "%s: %s: %s\n", program, printable_name(name, shown),
               failure_reason(failed));
}
