// Where an MS-DOS program of the project begins, and the memory and string
// routines the compiler calls.
// The code is 16-bit real mode as GCC's -m16 makes it: 32-bit operands,
// calls and returns with 32-bit return addresses, one 64 KiB segment. An
// 8086, a V30 or an 80286 has no such operands, so the program first checks
// the processor with instructions every one of them runs, and refuses to go
// on where it is older than an 80386. Then it checks that DOS gave it the
// whole segment.
#include "platform/dos/processor_check.h"

	.section .start, "ax"
	.code16
	.globl _start
_start:
	cld
	pushf
	// An 8086 or a V30 keeps bits 12-15 of FLAGS set, whatever is popped
	// into them.
	pushf
	popw	%ax
	andw	$0x0fff, %ax
	pushw	%ax
	popf
	pushf
	popw	%ax
	andw	$0xf000, %ax
	cmpw	$0xf000, %ax
	// An 8086's conditional jumps reach 127 bytes: the far one is a jmp.
	jne	1f
	jmp	old_processor
1:
	// An 80286 in real mode keeps bits 12-14 clear.
	movw	$0x7000, %ax
	pushw	%ax
	popf
	pushf
	popw	%ax
	testw	$0x7000, %ax
	jnz	2f
	jmp	old_processor
2:	popf
	// DOS gives a .COM program the largest free block and sets SP at its
	// end. Code, data, the storage past them and the stack are laid out for
	// 64 KiB: in a smaller block the stack would run into the storage, and
	// clearing .bss could write past the block. PSP:0002 is the segment
	// just past the block.
	movw	0x0002, %ax
	movw	%cs, %bx
	subw	%bx, %ax
	cmpw	$0x1000, %ax
	jb	too_little_memory
	.code16gcc
	// GCC addresses the stack through ESP; DOS set only SP.
	movzwl	%sp, %esp
	calll	start_program
	// start_program does not return.
	hlt


	.text

// void *memcpy(void *to, const void *from, size_t size)
	.globl memcpy
memcpy:
	pushl	%esi
	pushl	%edi
	movl	12(%esp), %edi
	movl	16(%esp), %esi
	movl	20(%esp), %ecx
	movl	%edi, %eax
	rep movsb
	popl	%edi
	popl	%esi
	retl

// void *memset(void *to, int byte, size_t size)
	.globl memset
memset:
	pushl	%edi
	movl	8(%esp), %edi
	movl	12(%esp), %eax
	movl	16(%esp), %ecx
	rep stosb
	movl	8(%esp), %eax
	popl	%edi
	retl

// void *memmove(void *to, const void *from, size_t size)
	.globl memmove
memmove:
	pushl	%esi
	pushl	%edi
	movl	12(%esp), %edi
	movl	16(%esp), %esi
	movl	20(%esp), %ecx
	cmpl	%esi, %edi
	jbe	1f
	// Overlapping with the destination above: copy from the end down.
	leal	-1(%esi,%ecx), %esi
	leal	-1(%edi,%ecx), %edi
	std
	rep movsb
	cld
	jmp	2f
1:	rep movsb
2:	movl	12(%esp), %eax
	popl	%edi
	popl	%esi
	retl

// size_t strlen(const char *text)
	.globl strlen
strlen:
	pushl	%edi
	movl	8(%esp), %edi
	xorl	%eax, %eax
	movl	$0xffff, %ecx
	repne scasb
	movl	%edi, %eax
	subl	8(%esp), %eax
	decl	%eax
	popl	%edi
	retl

	.code16
// Writes "NAME: this program needs an 80386 or later" on standard error and
// ends the program with OLD_PROCESSOR_STATUS. DS and ES are the program's
// segment, as DOS starts a .COM program.
old_processor:
	popf
	movw	$processor_refusal, %si
	movw	$processor_refusal_end - processor_refusal, %cx
	movb	$OLD_PROCESSOR_STATUS, %bl
	jmp	refuse

// The same with "NAME: this program needs 64 KiB of memory", and a
// failure's status.
too_little_memory:
	movw	$memory_refusal, %si
	movw	$memory_refusal_end - memory_refusal, %cx
	movb	$FAILURE_STATUS, %bl
	jmp	refuse

// Writes the program's name and the CX bytes at SI on standard error and
// ends the program with status BL.
refuse:
	pushw	%bx
	pushw	%cx
	pushw	%si
	movw	$program_name, %di
	movw	%di, %dx
	xorb	%al, %al
	movw	$0xffff, %cx
	repne scasb
	notw	%cx
	decw	%cx
	call	write_error
	popw	%dx
	popw	%cx
	call	write_error
	popw	%ax
	movb	$0x4c, %ah
	int	$0x21

// Writes the CX bytes at DX to standard error.
write_error:
	movw	$0x4000, %ax
	movw	$2, %bx
	int	$0x21
	ret

processor_refusal:
	.ascii	": this program needs an 80386 or later\r\n"
processor_refusal_end:
memory_refusal:
	.ascii	": this program needs 64 KiB of memory\r\n"
memory_refusal_end:

// The critical-error handler of a program that sets it: every such error
// (a write-protected disk, a drive not ready) fails the call that met it,
// as "Fail" at DOS's prompt would, so that the program reports it and
// removes what it made.
	.globl fail_critical_error
fail_critical_error:
	movb	$3, %al
	iret

// The Ctrl-C handler of a program that sets it: instead of DOS's default,
// which ends the program at once, it leaves a note for the program, which
// stops at the next point where it can clean up. DS may be any segment
// here; a .COM program's data lies in CS.
	.globl note_break
note_break:
	movb	$1, %cs:break_requested
	iret

	.bss
	.globl break_requested
break_requested:
	.byte	0

	.section .note.GNU-stack, "", @progbits
