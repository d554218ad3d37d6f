// Where CGDOTS.COM begins, and the memory and string routines the
// compiler calls.
// The code is 16-bit real mode as GCC's -m16 makes it: 32-bit operands,
// calls and returns with 32-bit return addresses, one 64 KiB segment.
	.code16gcc

	.section .start, "ax"
	.globl _start
_start:
	cld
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

	.section .note.GNU-stack, "", @progbits
