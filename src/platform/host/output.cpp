#include "platform/output.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "command_line/exit_status.h"
#include "files/write_all.h"
#include "platform/diagnostics.h"
#include "platform/host/pipe_hand_over.h"

// Standard output goes out in blocks. Into a pipe, the pipe is first grown
// and the blocks are handed over where the system allows it
// (pipe_hand_over.h). A partial block (a flush before the program waits for
// input, or at the end) goes by write(2), which copies, so that its bytes
// may be written again.

namespace {

[[noreturn]] void write_failed(int error) {
  report_error("standard output", -error);
  std::_Exit(status_failure);
}

void write_out(const char *bytes, std::size_t size) {
  if (const failure failed = write_all(STDOUT_FILENO, bytes, size))
    write_failed(failed.error);
}

// The block of plain writes.
constexpr std::size_t write_block = 256 * 1024;
alignas(4096) char write_buffer[write_block + output_reserve_limit];

// The bytes not yet out are [start, next); once next reaches limit, the
// block [start, limit) goes out. A reservation may run past limit by up to
// output_reserve_limit bytes, which start the next block.
char *start = write_buffer;
char *next = write_buffer;
char *limit = write_buffer + write_block;
bool way_chosen = false;

// The hand-over's region; its begin is nullptr for plain writes.
hand_over_region region{};

// Moves the bytes from start into buffer, as its first block.
void move_to(char *buffer, std::size_t block) {
  const std::size_t kept = static_cast<std::size_t>(next - start);
  std::memmove(buffer, start, kept);
  start = buffer;
  next = buffer + kept;
  limit = buffer + block;
}

// Leaves the hand-over for plain writes.
void leave_region() {
  move_to(write_buffer, write_block);
  unmap_region(region);
  region.begin = nullptr;
}

void hand_over_block() {
  const char *bytes = start;
  std::size_t size = static_cast<std::size_t>(limit - start);
  if (!hand_over(bytes, size)) {
    write_out(bytes, size);
    start = limit;
    leave_region();
    return;
  }
  start = limit;
  if (limit != region.begin + region.size) {
    limit += region.block;
    return;
  }
  if (!renew_region(region)) {
    leave_region();
    return;
  }
  move_to(region.begin, region.block);
}

// The way is chosen once the first whole block is ready.
void send_block() {
  if (!way_chosen) {
    way_chosen = true;
    region = prepare_hand_over();
    if (region.begin) {
      // The first write into the region decides, at its page fault, whether
      // the region gets a huge page.
      move_to(region.begin, region.block);
      if (!region_is_huge(region))
        leave_region();
      else if (next < limit)
        return;
    }
  }
  if (region.begin) {
    hand_over_block();
    return;
  }
  write_out(start, static_cast<std::size_t>(limit - start));
  start = limit;
  move_to(write_buffer, write_block);
}

} // namespace

char *reserve_output(std::size_t) { return reserve_output_space().next; }

output_space reserve_output_space() {
  if (next >= limit) [[unlikely]]
    send_block();
  return {next, limit};
}

void commit_output(char *end) { next = end; }

void flush_output() {
  write_out(start, static_cast<std::size_t>(next - start));
  next = start;
}
