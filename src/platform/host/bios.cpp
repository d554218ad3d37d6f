/*
 * Answers function 14h from the font image set last, the built-in one until then; any other
 * function does nothing, and al comes back unchanged.
 */
#include "platform/bios.h"

#include "font/character_generator.h"
#include "platform/host/served_image.h"

namespace {

const unsigned char *served_image = cgdots_font_image;

} // namespace

void serve_font_image(const unsigned char *image) { served_image = image; }

std::uint8_t call_int18(std::uint8_t ah, std::uint8_t al, std::uint16_t dx, void *record) {
  if (ah == 0x14)
    read_character_pattern(served_image, dx, static_cast<std::uint8_t *>(record));
  return al;
}
