// The device information of a handle, as IOCTL function 00h (interrupt 21h,
// AX = 4400h) gives it in DX.
#ifndef CGDOTS_PLATFORM_DOS_DEVICE_INFO_H
#define CGDOTS_PLATFORM_DOS_DEVICE_INFO_H

#include <cstdint>

// Set for a device (the console, say), clear for a file.
inline constexpr std::uint16_t is_device_bit = 0x80;

// Whether the handle is a device, not a file. failed: DOS refused the call,
// and info means nothing.
constexpr bool handle_is_device(bool failed, std::uint16_t info) {
  return !failed && (info & is_device_bit) != 0;
}

// Whether a read of the handle may wait for input yet to come: one of a
// device may, one of a file does not.
constexpr bool device_read_may_wait(bool failed, std::uint16_t info) {
  return handle_is_device(failed, info);
}

#endif
