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
	.code16

	.set	not_run, 4
	.set	no_break_handler, 6
	.set	tail_limit, 127
	.set	ctrl_c, 0xcc

	.section .start, "ax"
	.globl _start
_start:
	cld
	movw	$0x81, %si
	xorb	%ch, %ch
	movb	0x80, %cl
	cmpb	$tail_limit, %cl
	jbe	1f
	movb	$tail_limit, %cl
1:	movw	%si, %bx
	addw	%cx, %bx
	call	hex_word
	movb	%al, function
	call	hex_word
	movb	%al, countdown
	call	hex_word
	movb	%al, error
	movw	$program, %di
	call	copy_word
	jc	fail
	// The text after the program's name, as typed, is the program's tail.
	movw	%bx, %cx
	subw	%si, %cx
	movw	$child_tail, %di
	movb	%cl, %al
	stosb
	rep movsb
	movb	$0x0d, %al
	stosb

	// A .COM program has all of memory: give back what lies past its
	// segment.
	movw	$0x4a00, %ax
	movw	$0x1000, %bx
	int	$0x21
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

	movw	%cs, %ax
	movw	%ax, parameters + 4
	movw	%ax, parameters + 8
	movw	%ax, parameters + 12
	movw	%sp, saved_sp
	movw	$0x4b00, %ax		// EXEC
	movw	$parameters, %bx
	movw	$program, %dx
	int	$0x21
	// DOS may keep none of the registers: the segments are CS, the stack
	// as it was.
	movw	%cs, %bx
	cli
	movw	%bx, %ss
	movw	%cs:saved_sp, %sp
	sti
	movw	%bx, %ds
	movw	%bx, %es
	pushf
	movw	$0x2521, %ax		// DOS's handler back
	lds	old_handler, %dx
	int	$0x21
	movw	%cs, %ax
	movw	%ax, %ds
	popf
	jc	fail
	movw	$0x4d00, %ax		// the program's exit status, in AL
	int	$0x21
	movb	$0x4c, %ah
	int	$0x21
fail:
	movw	$(0x4c00 | not_run), %ax
	int	$0x21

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
	// Set the carry flag among the flags that IRET restores: the call failed.
	pushw	%bp
	movw	%sp, %bp
	orb	$1, 6(%bp)
	popw	%bp
	iret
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

// Copies the next word of the text from SI, which ends at BX, to DI, ended
// by a null byte, and leaves SI on the separator after it; carry set where
// no word is left.
copy_word:
	cmpw	%bx, %si
	jae	4f
	lodsb
	call	is_separator
	je	copy_word
2:	stosb
	cmpw	%bx, %si
	jae	3f
	lodsb
	call	is_separator
	jne	2b
	decw	%si
3:	xorb	%al, %al
	stosb
	clc
	ret
4:	stc
	ret

// ZF set where AL is a space, a tab or a CR.
is_separator:
	cmpb	$' ', %al
	je	5f
	cmpb	$'\t', %al
	je	5f
	cmpb	$'\r', %al
5:	ret

	.data
no_handler:
	.ascii	"FAILDOS: Ctrl-C ended the program, which set no handler of its own\r\n"
no_handler_end:
parameters:
	.word	0
	.word	child_tail, 0
	.word	0x5c, 0
	.word	0x6c, 0
old_handler:
	.word	0, 0
saved_sp:
	.word	0
function:
	.byte	0
countdown:
	.byte	0
error:
	.byte	0

	.bss
number:
	.skip	tail_limit + 1
program:
	.skip	tail_limit + 1
child_tail:
	.skip	1 + tail_limit + 1

	.section .note.GNU-stack, "", @progbits
