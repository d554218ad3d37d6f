// The hand-over of output blocks to a pipe: vmsplice(2) puts the program's
// own pages in the pipe instead of a copy. A reader may pass those pages
// onward (a splice into another pipe or a socket) and read them long after,
// so a page handed over is never written again: the blocks are laid out one
// after another in a region of fresh memory (a transparent huge page, which
// makes fresh memory cheap), and once the region is used up its pages are
// dropped, so that the same addresses get fresh ones. Where the system
// refuses anything (huge pages, vmsplice), the output goes by plain writes.
#ifndef CGDOTS_PLATFORM_HOST_PIPE_HAND_OVER_H
#define CGDOTS_PLATFORM_HOST_PIPE_HAND_OVER_H

#include <cstddef>

// The region: size bytes of one huge page, then one ordinary page that takes
// what a reservation runs past its end. It goes to the pipe in blocks of
// block bytes.
struct hand_over_region {
  char *begin;
  std::size_t size;
  std::size_t block;
  std::size_t page;
};

// Where standard output is a pipe, grows it as far as the system lets it,
// then maps the region where the system allows the hand-over and
// CGDOTS_PLAIN_WRITES (any value) is unset; a region of nullptr otherwise.
hand_over_region prepare_hand_over();

// Whether the region, its first bytes written, was given its huge page, as
// far as the system tells: a kernel that finds none at the fault gives small
// pages without a word, and handing those over costs more than writing them.
bool region_is_huge(const hand_over_region &region);

// Hands size bytes to the pipe; false, having handed some of them, where the
// system refuses.
bool hand_over(const char *&bytes, std::size_t &size);

// Drops the pages of the used-up region, every one of them in the pipe or
// gone through it, so that the same addresses get fresh pages; false where
// the system refuses.
bool renew_region(const hand_over_region &region);

// Gives the region back, its pages as they are.
void unmap_region(const hand_over_region &region);

// Whether the system gives transparent huge pages to memory that asks.
bool huge_pages_offered();

#endif
