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

// A chunk of text: its bytes and their count.
struct text_chunk {
  const unsigned char *bytes;
  std::size_t length;
};

// Reads the next chunk: the bytes up to size - 1 of them, a newline or the
// end of the data, whichever comes first. Its length is 0 when nothing is
// left or a read has failed (stream.error then says why); the bytes read
// before a failed read are returned first. From an input that may wait, a
// chunk also ends where the bytes that have come so far end: no read within
// a chunk waits. A short line that text mode leaves as it is may be handed
// on where it lies in the stream's block, valid until the next read; any
// other chunk is stored into buffer (size bytes), followed by a NUL.
text_chunk read_text_chunk(text_stream &stream, unsigned char *buffer, std::size_t size);

#endif
