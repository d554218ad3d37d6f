#include "cgfont/output.h"

#include <cstdio>

#include "cgfont/cgfont.h"
#include "files/output_file.h"
#include "files/write_all.h"

void report(const std::string &message) {
  std::fprintf(stderr, "%s: %s\n", program_name, message.c_str());
}

bool write_through(const char *name, const std::function<failure(int fd)> &write) {
  output_file out;
  failure failed = open_output(program_name, name, out);
  if (!failed) {
    failed = write(out.fd);
    if (failed)
      abandon_output(out);
    else
      failed = finish_output(out);
  }
  if (failed)
    report_failure(program_name, out.name.c_str(), failed);
  return !failed;
}

bool write_output(const char *name, const void *bytes, std::size_t size) {
  return write_through(name, [&](int fd) { return write_all(fd, bytes, size); });
}
