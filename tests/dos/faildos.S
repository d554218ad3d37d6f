// FAILDOS.COM, for the tests: "FAILDOS FN COUNT ERROR PROGRAM.COM ARGUMENTS"
// runs the program with the arguments, and fails the COUNTth call it makes
// of interrupt 21h function FN (AH) with DOS error ERROR, without making it,
// as DOS would fail it on a disk that fails; the program's other calls go
// to DOS. ERROR CC instead raises interrupt 23h before that call goes on, as
// DOS does when Ctrl-C has been typed; a program that has not set its own
// Ctrl-C handler then ends at that call with status 6, as DOS's handler
// would end it, after a line saying so (under DOSBox, DOS's handler reached
// from here hangs the session). FN, COUNT and ERROR are two hex digits each.
// It exits with the program's exit status, 4 if it could not be run. The
// emulators never fail the calls that these failures reach.
#include "resident.inc"
#include "run_program.inc"

	.code16

	.set	no_break_handler, 6
	.set	ctrl_c, 0xcc

	.section .start, "ax"
	.globl _start
_start:
	cld
	command_tail_bounds
	call	hex_word
	movb	%al, function
	call	hex_word
	movb	%al, countdown
	call	hex_word
	movb	%al, error
	movw	$program, %di
	call	copy_word
	jc	fail
	take_program_tail

	give_back_memory
	movw	$0x3521, %ax		// the handler there now
	int	$0x21
	movw	%bx, old_handler
	movw	%es, old_handler + 2
	pushw	%cs
	popw	%es
	movw	$0x2521, %ax
	movw	$handler, %dx
	int	$0x21
	// The program's Ctrl-C handler until it sets one; DOS puts FAILDOS's
	// own back when the program ends.
	movw	$0x2523, %ax
	movw	$default_break, %dx
	int	$0x21

	run_program
	pushf
	movw	$0x2521, %ax		// DOS's handler back
	lds	old_handler, %dx
	int	$0x21
	movw	%cs, %ax
	movw	%ax, %ds
	popf
	jc	fail
	run_program_routines

// The handler of interrupt 21h while the program runs.
handler:
	cmpb	%cs:function, %ah
	jne	pass
	cmpb	$0, %cs:countdown
	je	pass
	decb	%cs:countdown
	jnz	pass
	cmpb	$ctrl_c, %cs:error
	jne	1f
	int	$0x23
	jmp	pass
1:	xorb	%ah, %ah
	movb	%cs:error, %al
	fail_call
pass:
	ljmp	*%cs:old_handler

// Interrupt 23h of a program that has not set its own: the call it was
// raised at becomes the program's end.
default_break:
	pushw	%ds
	pushw	%bx
	pushw	%cx
	pushw	%dx
	pushw	%cs
	popw	%ds
	movw	$0x4000, %ax
	movw	$2, %bx
	movw	$(no_handler_end - no_handler), %cx
	movw	$no_handler, %dx
	int	$0x21
	popw	%dx
	popw	%cx
	popw	%bx
	popw	%ds
	movw	$(0x4c00 | no_break_handler), %ax
	iret

// The next word of the text, two hex digits, into AL; the program ends
// where it is not one.
hex_word:
	movw	$number, %di
	call	copy_word
	jc	fail
	movw	%si, %dx
	movw	$number, %si
	call	hex_digit
	movb	%al, %ah
	call	hex_digit
	cmpb	$0, (%si)
	jne	fail
	movb	$4, %cl
	shlb	%cl, %ah
	orb	%ah, %al
	movw	%dx, %si
	ret

// The value of the hex digit at SI, into AL; SI moves past it.
hex_digit:
	lodsb
	cmpb	$'0', %al
	jb	fail
	cmpb	$'9', %al
	ja	1f
	subb	$'0', %al
	ret
1:	andb	$0xdf, %al		// a small letter's capital
	cmpb	$'A', %al
	jb	fail
	cmpb	$'F', %al
	ja	fail
	subb	$('A' - 10), %al
	ret

	.data
no_handler:
	.ascii	"FAILDOS: Ctrl-C ended the program, which set no handler of its own\r\n"
no_handler_end:
old_handler:
	.word	0, 0
function:
	.byte	0
countdown:
	.byte	0
error:
	.byte	0

	.bss
number:
	.skip	tail_limit + 1
	run_program_data

	.section .note.GNU-stack, "", @progbits
