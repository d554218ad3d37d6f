// For the resident test programs, which answer some calls of an interrupt
// and pass the others to the handler that was there before.
#ifndef CGDOTS_TESTS_DOS_RESIDENT_H
#define CGDOTS_TESTS_DOS_RESIDENT_H

// The program's start: a jump over the resident part to `install`, then the
// address of the handler that was there before.
.macro resident_start
	.code16
	.section .start, "ax"
	.globl _start
_start:
	jmp	install

old_handler:	.word 0, 0
.endm

// Points interrupt `vector` at the program's handler, keeps the handler that
// was there in old_handler, and ends the program with everything from its
// start up to `end` left in memory.
.macro stay_resident vector, end
	movw	$(0x3500 + \vector), %ax	// the handler there now
	int	$0x21
	movw	%bx, old_handler
	movw	%es, old_handler + 2
	movw	$(0x2500 + \vector), %ax
	movw	$handler, %dx
	int	$0x21
	movw	$0x3100, %ax		// stay resident, in paragraphs of 16 bytes
	movw	$((\end - _start + 0x100 + 15) / 16), %dx
	int	$0x21
.endm

#endif
