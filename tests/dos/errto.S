// ERRTO.COM, for the tests: "ERRTO FILE PROGRAM.COM ARGUMENTS" runs the
// program with the arguments and its standard error in FILE, and exits with
// its exit status (4 if it could not be run). COMMAND.COM can redirect
// standard output only. It is written with the 8086's instructions alone,
// so that it also runs the programs' processor check on an 8086, a V30 or
// an 80286.
#include "run_program.inc"

	.code16
	.section .start, "ax"
	.globl _start
_start:
	cld
	command_tail_bounds
	movw	$file_name, %di
	call	copy_word
	jc	fail
	movw	$program, %di
	call	copy_word
	jc	fail
	take_program_tail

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

	give_back_memory
	run_program
	jc	fail
	run_program_routines

	.bss
file_name:
	.skip	tail_limit + 1
	run_program_data

	.section .note.GNU-stack, "", @progbits
