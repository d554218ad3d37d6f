/*
 * Splits one fuzz input into file bytes and a seed, then shows those bytes to a reader under a
 * /proc/self/fd name, backed either by a memfd or by a pipe that a second thread fills. Both ways
 * take the same kind of callback, so a target can run one reader twice and compare the results.
 * The pieces' sizes follow from the seed alone, so an input replays with the same ones.
 */
#include "file_input.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

#include "font/font_rom.h"

namespace {

constexpr std::size_t tail_size = 8;

[[noreturn]] void setup_failed(const char *what) {
  std::perror(what);
  std::abort();
}

// Opening this name on Linux opens the file anew: a memfd is read from offset 0, though writing
// left fd's own offset at the end.
std::string name_of(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

void write_in_pieces(int fd, std::string_view bytes, std::uint32_t seed) {
  std::uint32_t state = seed | 1;
  while (!bytes.empty()) {
    state = state * 1664525u + 1013904223u;
    // The shift drops the low bits, which repeat soonest in such a generator. In the small case,
    // 40 becomes 1 + 40 % 17 = 7.
    std::size_t piece = 1 + (state >> 8) % 70000;
    // Many small pieces as well as a few large ones.
    if (state & 0x10)
      piece = 1 + piece % 17;
    piece = std::min(piece, bytes.size());
    const ssize_t written = ::write(fd, bytes.data(), piece);
    if (written <= 0)
      return; // the reader has closed its end
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

} // namespace

file_input file_input_of(const std::uint8_t *data, std::size_t size, std::size_t max_padding) {
  file_input in;
  // Too short for a tail: every byte is file content, with seed 0 and no padding.
  if (size < tail_size) {
    in.bytes.assign(reinterpret_cast<const char *>(data), size);
    return in;
  }
  const std::uint8_t *tail = data + size - tail_size;
  in.pieces_seed = static_cast<std::uint32_t>(tail[0] | tail[1] << 8 | tail[2] << 16) ^
                   static_cast<std::uint32_t>(tail[3]) << 24;
  // The + 1 lets max_padding itself be reached: with 65536, a tail value of 65537 wraps to 0.
  const std::size_t padding =
      static_cast<std::size_t>(tail[4] | tail[5] << 8 | tail[6] << 16) % (max_padding + 1);
  in.bytes.assign(reinterpret_cast<const char *>(data), size - tail_size);
  in.bytes.append(padding, static_cast<char>(tail[7]));
  return in;
}

void read_as_regular_file(std::string_view bytes, const std::function<void(const char *)> &read) {
  const int fd = ::memfd_create("fuzz-input", 0);
  if (fd < 0)
    setup_failed("memfd_create");
  for (std::string_view rest = bytes; !rest.empty();) {
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    if (written <= 0)
      setup_failed("write");
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  read(name_of(fd).c_str());
  ::close(fd);
}

void read_through_pipe(std::string_view bytes, std::uint32_t pieces_seed,
                       const std::function<void(const char *)> &read) {
  // A reader that stops early must not end the target: the writer sees EPIPE.
  static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)ignored;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    setup_failed("pipe2");
  std::thread writer([&] {
    write_in_pieces(fds[1], bytes, pieces_seed);
    ::close(fds[1]);
  });
  read(name_of(fds[0]).c_str());
  // With the last read end closed, a writer still writing stops.
  ::close(fds[0]);
  // The thread uses fds and bytes by reference, so it must end before this returns.
  writer.join();
}

const std::vector<unsigned char> &image_before_reading() {
  static const std::vector<unsigned char> image = [] {
    std::vector<unsigned char> bytes(font_rom_size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
  }();
  return image;
}

std::string failure_text(const failure &failed) {
  if (failed.error)
    return "errno " + std::to_string(failed.error);
  return failed.why;
}
