// RDONLY.COM, for the tests: makes DOSBox keep MS-DOS's rule for read-only
// files, which it does not: opening a file with the read-only attribute for
// writing (interrupt 21h, AH = 3Dh, access 1 or 2) or deleting one (AH = 41h)
// fails with error 5, access denied. It stays resident; every other call
// goes to the handler that was there before.
#include "resident.inc"

	resident_start

handler:
	cmpb	$0x41, %ah
	je	1f
	cmpb	$0x3d, %ah
	jne	pass
	testb	$3, %al			// read access only
	jz	pass
1:	pushw	%ax
	pushw	%cx
	movw	$0x4300, %ax		// the attributes of DS:DX, into CX
	pushf
	lcall	*%cs:old_handler
	jc	2f			// no such file: DOS says so itself
	testb	$1, %cl
	jz	2f
	popw	%cx
	popw	%ax
	movw	$5, %ax
	fail_call
2:	popw	%cx
	popw	%ax
pass:
	ljmp	*%cs:old_handler
resident_end:

install:
	stay_resident 0x21, resident_end	// up to the end of the handler

	.section .note.GNU-stack, "", @progbits
