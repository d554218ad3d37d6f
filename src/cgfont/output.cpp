#include "cgfont/output.h"

#include <cstdio>
#include <cstring>

#include "cgfont/cgfont.h"
#include "files/output_file.h"
#include "files/write_all.h"

void report(const std::string &message) {
  std::fprintf(stderr, "%s: %s\n", program_name, message.c_str());
}

bool write_through(const char *name,
                   const std::function<std::string(int fd, const std::string &shown)> &write) {
  output_file out;
  if (std::string error = open_output(program_name, name, out); !error.empty()) {
    report(error);
    return false;
  }
  if (std::string error = write(out.fd, out.name); !error.empty()) {
    report(error);
    abandon_output(out);
    return false;
  }
  if (std::string error = finish_output(out); !error.empty()) {
    report(error);
    return false;
  }
  return true;
}

bool write_output(const char *name, const void *bytes, std::size_t size) {
  return write_through(name, [&](int fd, const std::string &shown) -> std::string {
    if (const int error = write_all(fd, bytes, size))
      return shown + ": " + std::strerror(error);
    return {};
  });
}
