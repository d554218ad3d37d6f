#include "font/truetype/woff2.h"

#if CGDOTS_WOFF2
#include <fcntl.h>
#include <unistd.h>
#include <woff2/encode.h>

#include <atomic>
#include <cstdlib>

#include "files/open_file.h"
#include "memory/out_of_memory.h"

namespace {

// Debian's woff2 library prints the sizes it compressed from and to on
// standard error, which carries the program's diagnostics alone: the
// library's writes go to /dev/null while it works. Where that cannot be set
// up, its line goes through.
//
// Brotli, as Debian builds it, ends the program with exit(1) when an
// allocation fails. That status means "the images differ" to cgfont, and
// the message would go to /dev/null: an atexit() handler puts standard error
// back and ends the program as its own failures of memory do.
std::atomic<int> standard_error_during_compression = -1;

void end_out_of_memory_if_compressing() {
  const int saved = standard_error_during_compression;
  if (saved < 0)
    return;
  dup2(saved, STDERR_FILENO);
  end_out_of_memory_now();
}

class quiet_standard_error {
  int saved = -1;

public:
  quiet_standard_error() {
    static const bool at_exit = std::atexit(end_out_of_memory_if_compressing) == 0;
    (void)at_exit;
    int null = -1;
    if (open_file("/dev/null", O_WRONLY, null))
      return;
    saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved >= 0 && dup2(null, STDERR_FILENO) < 0) {
      close(saved);
      saved = -1;
    }
    close(null);
    standard_error_during_compression = saved;
  }
  ~quiet_standard_error() {
    standard_error_during_compression = -1;
    if (saved >= 0) {
      dup2(saved, STDERR_FILENO);
      close(saved);
    }
  }
  quiet_standard_error(const quiet_standard_error &) = delete;
  quiet_standard_error &operator=(const quiet_standard_error &) = delete;
};

} // namespace

failure woff2_of(const std::vector<unsigned char> &truetype, std::vector<unsigned char> &woff2) {
  woff2.resize(woff2::MaxWOFF2CompressedSize(truetype.data(), truetype.size()));
  std::size_t size = woff2.size();
  // Brotli's quality 8 of 11: a font image's font within a percent of the
  // size that 9 gives, in a second; 10 and 11 take several seconds for a
  // sixth less.
  woff2::WOFF2Params params;
  params.brotli_quality = 8;
  const quiet_standard_error quiet;
  if (!woff2::ConvertTTFToWOFF2(truetype.data(), truetype.size(), woff2.data(), &size, params))
    return refusal("the woff2 library could not compress the font");
  woff2.resize(size);
  return {};
}

#else
failure woff2_of(const std::vector<unsigned char> &, std::vector<unsigned char> &) {
  return refusal("built without the woff2 library (Debian: libwoff-dev), which WOFF2 needs");
}
#endif
