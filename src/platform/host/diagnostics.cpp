#include "platform/diagnostics.h"

#include <cstdio>
#include <cstring>

void report_error(const char *what, int error) {
  std::fprintf(stderr, "cgdots: %s: %s\n", what, std::strerror(-error));
}
