#include "font/woff2.h"

#if CGDOTS_WOFF2
#include <woff2/encode.h>

bool woff2_built_in() { return true; }

bool woff2_of(const std::vector<unsigned char> &truetype, std::vector<unsigned char> &woff2) {
  woff2.resize(woff2::MaxWOFF2CompressedSize(truetype.data(), truetype.size()));
  std::size_t size = woff2.size();
  // Brotli's quality 8 of 11: a font image's font within a percent of the
  // size that 9 gives, in a second; 10 and 11 take several seconds for a
  // sixth less.
  woff2::WOFF2Params params;
  params.brotli_quality = 8;
  if (!woff2::ConvertTTFToWOFF2(truetype.data(), truetype.size(), woff2.data(), &size, params))
    return false;
  woff2.resize(size);
  return true;
}

#else
bool woff2_built_in() { return false; }

bool woff2_of(const std::vector<unsigned char> &, std::vector<unsigned char> &) { return false; }
#endif
