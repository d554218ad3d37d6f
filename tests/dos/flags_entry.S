// FLAGS.COM's first instructions, before the start-up's (start.S): FLAGS
// as no DOS leaves them, so that start-up code that does not put them back
// as it found them is seen.
#include "flags.h"

	.code16
	.section .start, "ax"
	.globl flags_entry
flags_entry:
	pushw	$FLAGS_AT_ENTRY
	popf
	jmp	_start

	.section .note.GNU-stack, "", @progbits
