/*
 * Puts cgfont's output errors on standard error: a refused target ends the program at once, while
 * a failed write is reported and returned as false.
 */
#include "cgfont/output.h"

#include <cstdio>
#include <cstdlib>

#include "cgfont/cgfont.h"
#include "files/output_file.h"
#include "files/output_target.h"
#include "files/write_all.h"
#include "names/printable.h"

void report(const std::string &message) {
  // The message is an argument of %s, never the format, so a percent sign in a file name prints as
  // itself.
  std::fprintf(stderr, "%s: %s\n", program_name, printable(message).c_str());
}

void check_target(const char *option, const char *name, bool binary,
                  const std::vector<const char *> &inputs, const char *what) {
  const std::string refusal = output_refusal(option, name, binary, inputs, what);
  // An empty string means that the target is accepted.
  if (refusal.empty())
    return;
  report(refusal);
  std::exit(status_trouble);
}

bool write_through(const char *name, const std::function<failure(int fd)> &write) {
  output_file out;
  const failure failed = write_whole_output(program_name, name, write, out);
  if (failed)
    report_failure(program_name, out.name.c_str(), failed);
  return !failed;
}

bool write_output(const char *name, const void *bytes, std::size_t size) {
  return write_through(name, [&](int fd) { return write_all(fd, bytes, size); });
}
