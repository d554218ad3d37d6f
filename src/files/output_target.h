// Where the name of an output leads, found before anything is written.
#ifndef CGDOTS_FILES_OUTPUT_TARGET_H
#define CGDOTS_FILES_OUTPUT_TARGET_H

#include <sys/stat.h>

#include <string>
#include <vector>

#include "files/failure.h"

struct output_target {
  // The open descriptor that the name is (/dev/stdout, /dev/fd/N,
  // /proc/self/fd/N and the like), or -1.
  int descriptor = -1;
  // Otherwise the file that the name leads to, with no symbolic link in it.
  std::string path;
  bool exists = false;
  struct stat status {}; // the file's own, where it exists
};

// Follows the name's symbolic links as the kernel does, but not one that
// the kernel's protected_symlinks rule would refuse: a link in a sticky
// directory that others may write into is followed only where it belongs to
// the user or to the directory's owner. Fails where the name leads nowhere
// that can be written, or through a link it refuses.
failure find_target(const char *name, output_target &target);

// Whether the output named is standard output: "-", a name of its
// descriptor, or the regular file it was opened on (`> X --png X`).
bool target_is_standard_output(const char *name);

// Why the output named by option (name, or "-" for standard output) must
// not be written, asked before any work is done: binary output onto a
// terminal, or a file that is one of the inputs (null ones are skipped).
// Gives the message without the program's name, such as "--png -: standard
// output is a terminal; name a file or redirect it" or, where what is
// "picture", "x.png: the picture would replace its own input"; or an empty
// string where the output may be written. A terminal is told by isatty() on
// the descriptor the name stands for, or on the device the name leads to,
// never by the name itself.
std::string output_refusal(const char *option, const char *name, bool binary,
                           const std::vector<const char *> &inputs, const char *what);

// Whether the output named is the same file as one of the inputs ("-" for
// standard input; null entries are passed over), so that writing it would
// replace what is read.
bool target_is_an_input(const char *name, const std::vector<const char *> &inputs);

#endif
