/*
 * Encodes a picture as PNG through libpng, pulling pixel rows from the caller's callback and
 * sending the bytes to a file descriptor through one 64 KiB buffer. A png_job carries the buffer
 * and the error state between encode_png, encode_job and the libpng callbacks. Failures inside
 * libpng jump back to encode_job, which returns false, and encode_png turns what the job recorded
 * into a failure.
 */
#include "png/png_image.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/write_all.h"

namespace {

// Level 1 makes an image a sixth larger than zlib's default level does, in a
// fifth of the time; the deflate is most of cgview's time (bench/README.md).
constexpr int compression_level = 1;

// Everything the encoder needs, in plain memory: libpng leaves by longjmp
// when it fails, which would skip the destructor of anything alive there.
struct png_job {
  const png_rows *picture;
  int fd;
  unsigned char *out;
  std::size_t out_size, out_used;
  // Stays 0 when libpng itself fails, which is how encode_png tells the two kinds of failure
  // apart.
  int error; // errno of a failed write
  char message[160];
};

bool write_out(int fd, const unsigned char *bytes, std::size_t size, int *error) {
  *error = write_all(fd, bytes, size).error;
  return *error == 0;
}

void put_bytes(png_structp png, png_bytep data, std::size_t size) {
  png_job *job = static_cast<png_job *>(png_get_io_ptr(png));
  // With 60000 of 65536 bytes used, a piece of 8192 does not fit: the 60000 go out and the piece
  // starts the buffer afresh. A piece larger than the whole buffer is written directly, after the
  // buffered bytes so that order holds.
  if (job->out_used + size > job->out_size) {
    if (!write_out(job->fd, job->out, job->out_used, &job->error))
      png_error(png, "write failed");
    job->out_used = 0;
    if (size > job->out_size) {
      if (!write_out(job->fd, data, size, &job->error))
        png_error(png, "write failed");
      return;
    }
  }
  std::memcpy(job->out + job->out_used, data, size);
  job->out_used += size;
}

// Bytes stay buffered until put_bytes needs room or encode_job ends. Passing no flush function
// would make libpng use its own, which takes the job pointer for a FILE.
void flush_bytes(png_structp) {}

[[noreturn]] void png_failed(png_structp png, png_const_charp message) {
  png_job *job = static_cast<png_job *>(png_get_error_ptr(png));
  // Copied into the job, which outlives the jump; a longer message is cut to 159 characters.
  std::snprintf(job->message, sizeof job->message, "%s", message);
  std::longjmp(png_jmpbuf(png), 1);
}

void png_warned(png_structp, png_const_charp) {}

// libpng reports a failure by longjmp to here.
bool encode_job(png_job *job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, png_failed, png_warned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(job->message, sizeof job->message, "out of memory");
    return false;
  }
  // Neither png nor info changes after this point, so both still hold their values when a jump
  // lands here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const png_rows &picture = *job->picture;
  png_set_write_fn(png, job, put_bytes, flush_bytes);
  png_set_compression_level(png, compression_level);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), picture.colours ? 8 : 1,
               picture.colours ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (picture.colours) {
    png_color palette[256];
    for (std::size_t i = 0; i < picture.colours; ++i)
      palette[i] = {picture.palette[i][0], picture.palette[i][1], picture.palette[i][2]};
    png_set_PLTE(png, info, palette, static_cast<int>(picture.colours));
  }
  png_write_info(png, info);
  for (std::size_t y = 0; y < picture.height; ++y)
    png_write_row(png, picture.row(picture.context, y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Sends what is left in the buffer; libpng is gone by now, so a failure is returned, not jumped.
  return write_out(job->fd, job->out, job->out_used, &job->error);
}

} // namespace

failure encode_png(const png_rows &picture, int fd) {
  // Owned here, outside the frames a jump skips, so it is freed on failure too.
  std::vector<unsigned char> out(1 << 16);
  png_job job{&picture, fd, out.data(), out.size(), 0, 0, ""};
  if (encode_job(&job))
    return {};
  if (job.error)
    return failure(job.error);
  return refusal("the image could not be made: %s", job.message);
}

failure check_png_size(std::size_t width, std::size_t height) {
  if (width > most_png_pixels || height > most_png_pixels)
    return refusal("%zu x %zu pixels, more than the %zu across or down that PNG readers take",
                   width, height, most_png_pixels);
  // The sides are checked first, which keeps this product within 10^12. 100000 x 30000 passes them
  // but is refused here, as 3000000000 exceeds 2147483648.
  if (width * height > most_png_area)
    return refusal("%zu x %zu pixels, more than the %zu in all that a picture may have", width,
                   height, most_png_area);
  return {};
}
