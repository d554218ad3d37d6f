#include "platform/files.h"

#include <cstdint>

#include "platform/dos/device_info.h"
#include "platform/dos/dos.h"

int open_input(const char *name) {
  const dos_result r = dos_open_for_reading(name);
  return r.failed ? dos_error(r.value) : r.value;
}

int standard_input() { return 0; }

long read_input(int handle, void *bytes, std::size_t size) {
  const dos_result r =
      dos_read(static_cast<std::uint16_t>(handle), bytes, static_cast<std::uint16_t>(size));
  return r.failed ? dos_error(r.value) : r.value;
}

void close_input(int handle) { dos_close(static_cast<std::uint16_t>(handle)); }

// MS-DOS cannot tell whether two handles are one file, so an input that is
// also the output is read all the same.
bool input_is_output(int) { return false; }

bool input_may_wait(int handle) {
  const dos_result r = dos_device_information(static_cast<std::uint16_t>(handle));
  return device_read_may_wait(r.failed, r.value);
}
