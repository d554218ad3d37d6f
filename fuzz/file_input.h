// The files a font reader's fuzz target hands it: the input's bytes as a
// regular file, and as a pipe that a writer feeds in pieces of uneven sizes,
// so that the reader meets both the file whose size it can check first and
// the stream that ends where it ends.
#ifndef CGDOTS_FUZZ_FILE_INPUT_H
#define CGDOTS_FUZZ_FILE_INPUT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"

// A file's bytes and how to feed them through a pipe, taken from a fuzz
// input: the bytes are the input but for its last 8, which give the sizes of
// the pipe's pieces and how many copies of fill follow the bytes. The tail
// lets a seed of a few header bytes stand for a file of hundreds of
// kilobytes, as the font images are.
struct file_input {
  std::string bytes;
  std::uint32_t pieces_seed = 0;
};

// max_padding: the most fill bytes the tail may ask for.
file_input file_input_of(const std::uint8_t *data, std::size_t size, std::size_t max_padding);

// Calls read with the name of a regular file holding bytes.
void read_as_regular_file(std::string_view bytes, const std::function<void(const char *)> &read);

// Calls read with the name of a pipe whose writer, a thread of its own, puts
// bytes into it in pieces of sizes that pieces_seed chooses, 1 to 70000 bytes
// each. A reader that stops early leaves the rest unwritten.
void read_through_pipe(std::string_view bytes, std::uint32_t pieces_seed,
                       const std::function<void(const char *)> &read);

// A font-ROM dump's image before a font image reader writes into it: bytes
// no reader would make, so that every byte it leaves alone can be told from
// one it wrote.
const std::vector<unsigned char> &image_before_reading();

// The failure as a line that two readings can be compared by: its errno or
// its words, "" where there was none.
std::string failure_text(const failure &failed);

#endif
