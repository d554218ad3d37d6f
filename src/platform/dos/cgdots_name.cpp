/*
 * Defines the name that starts messages and serves as argv[0].
 */
#include "platform/dos/processor_check.h"

extern "C" const char program_name[] = "cgdots";
