// ERRTO.COM, for the tests: "ERRTO FILE PROGRAM.COM ARGUMENTS" runs the
// program with the arguments and its standard error in FILE, and exits with
// its exit status (4 if it could not be run). COMMAND.COM can redirect
// standard output only. It is written with the 8086's instructions alone,
// so that it also runs the programs' processor check on an 8086, a V30 or
// an 80286.
	.code16

	.set	not_run, 4
	.set	tail_limit, 127

	.section .start, "ax"
	.globl _start
_start:
	cld
	// The program segment prefix's command tail: its length at 80h, its
	// text from 81h. BX is where the text ends.
	movw	$0x81, %si
	xorb	%ch, %ch
	movb	0x80, %cl
	cmpb	$tail_limit, %cl
	jbe	1f
	movb	$tail_limit, %cl
1:	movw	%si, %bx
	addw	%cx, %bx
	movw	$file_name, %di
	call	copy_word
	jc	fail
	movw	$program, %di
	call	copy_word
	jc	fail
	// The text after the first two words, as typed, is the program's tail.
	movw	%bx, %cx
	subw	%si, %cx
	movw	$child_tail, %di
	movb	%cl, %al
	stosb
	rep movsb
	movb	$0x0d, %al
	stosb

	movw	$0x3c00, %ax // create FILE
	xorw	%cx, %cx
	movw	$file_name, %dx
	int	$0x21
	jc	fail
	movw	%ax, %bx
	movw	$0x4600, %ax // handle 2 is now the file
	movw	$2, %cx
	int	$0x21
	jc	fail
	movw	$0x3e00, %ax
	int	$0x21

	// A .COM program has all of memory: give back what lies past its
	// segment, which ES is.
	movw	$0x4a00, %ax
	movw	$0x1000, %bx
	int	$0x21
	movw	%cs, %ax
	movw	%ax, parameters + 4
	movw	%ax, parameters + 8
	movw	%ax, parameters + 12
	movw	%sp, saved_sp
	movw	$0x4b00, %ax // EXEC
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
	jc	fail
	movw	$0x4d00, %ax // the program's exit status, in AL
	int	$0x21
	movb	$0x4c, %ah
	int	$0x21
fail:
	movw	$(0x4c00 | not_run), %ax
	int	$0x21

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
// EXEC's parameter block: this program's environment, the tail, the file
// control blocks of the program segment prefix; the segments are filled in.
parameters:
	.word	0
	.word	child_tail, 0
	.word	0x5c, 0
	.word	0x6c, 0
saved_sp:
	.word	0

	.bss
file_name:
	.skip	tail_limit + 1
program:
	.skip	tail_limit + 1
child_tail:
	.skip	1 + tail_limit + 1

	.section .note.GNU-stack, "", @progbits
