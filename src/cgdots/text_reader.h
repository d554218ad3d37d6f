// Text-mode reading as MS-DOS's C runtime does it, over byte-level reads:
// every CR is dropped, and a Ctrl-Z ends the data. All other bytes, NUL
// included, pass unchanged.
#ifndef CGDOTS_CGDOTS_TEXT_READER_H
#define CGDOTS_CGDOTS_TEXT_READER_H

#include <cstddef>

#ifndef CGDOTS_TEXT_BLOCK
#define CGDOTS_TEXT_BLOCK 65536
#endif

struct text_stream {
  int handle;
  int error;     // the read's negative error number, or 0
  bool ended;    // the end of the input or a Ctrl-Z was met
  bool may_wait; // a read may wait for input yet to come
  std::size_t next;
  std::size_t end;
  unsigned char block[CGDOTS_TEXT_BLOCK];
};

// Makes stream the reader of the input behind handle.
void open_text_stream(text_stream &stream, int handle);

// Whether the next read_text_chunk() will read the input, and that read may
// wait for input yet to come.
bool text_read_may_wait(const text_stream &stream);

// A run of text: its bytes and their count.
struct text_chunk {
  const unsigned char *bytes;
  std::size_t length;
};

// Reads the next run: the bytes up to the next CR or Ctrl-Z, or to the end of
// what one read brought, where they lie in the stream's block; they stay
// valid until the next call. Its length is 0 when nothing is left or a read
// has failed (stream.error then says why); the bytes read before a failed
// read are returned first. A call reads the input only while it has no byte
// to hand on: from an input that may wait, a run ends where the bytes that
// have come so far end.
text_chunk read_text_chunk(text_stream &stream);

#endif
