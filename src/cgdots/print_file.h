// The reading of one input.
#ifndef CGDOTS_CGDOTS_PRINT_FILE_H
#define CGDOTS_CGDOTS_PRINT_FILE_H

// Prints the glyphs of the named file, or of standard input when name is
// null. False when the input could not be opened or read; the failure has
// been reported.
bool print_file(const char *name);

#endif
