// TICKS.COM, for bench/run_dos: a counter of milliseconds on a PC-98, kept
// by the 8253's counter 0, which it sets to interrupt every millisecond
// (interrupt 08h). The processor's time of the programs run between two
// readings is the count times the cycles the emulator runs in a millisecond.
//
//   TICKS START   stays resident the first time, and sets the count to 0
//   TICKS         writes the count to standard output, in decimal
//   TICKS SPIN    runs 3,000,000 LOOP instructions: a check of the counter
//
// It needs an 80386 (the count is 32 bits): a tool for the benchmark, not a
// program of the project's.
#include "resident.inc"

	resident_start
signature:	.ascii	"TICKS1"
signature_end:
count:		.long	0

// The count, and the end of the interrupt at the master 8259 (port 00h).
handler:
	addw	$1, %cs:count
	adcw	$0, %cs:count + 2
	pushw	%ax
	movb	$0x20, %al
	outb	%al, $0x00
	popw	%ax
	iret
resident_end:

install:
	movzbw	0x80, %cx		// the command tail's first letter, if any
	movw	$0x81, %si
1:	testw	%cx, %cx
	jz	read_count
	lodsb
	decw	%cx
	cmpb	$' ', %al
	je	1b
	orb	$0x20, %al
	cmpb	$'s', %al
	jne	read_count
	lodsb
	orb	$0x20, %al
	cmpb	$'p', %al
	je	spin
	cmpb	$'t', %al
	je	start
	jmp	read_count

spin:
	movl	$3000000, %ecx
2:	loopl	2b
	jmp	done

// ES: the resident copy's segment, or the carry set where there is none.
find_resident:
	movw	$0x3508, %ax
	int	$0x21
	cmpw	$handler, %bx
	jne	3f
	movw	$signature, %si
	movw	%si, %di
	movw	$signature_end - signature, %cx
	repe cmpsb
	jne	3f
	clc
	ret
3:	stc
	ret

start:
	call	find_resident
	jc	install_counter
	movl	$0, %es:count
	jmp	done

install_counter:
	movw	$0x2508, %ax
	movw	$handler, %dx
	int	$0x21
	// The 8253's input clock: bit 7 of 0:0501h set, 1,996,800 Hz; clear,
	// 2,457,600 Hz. Counter 0 in mode 2, one interrupt per period.
	pushw	%ds
	xorw	%ax, %ax
	movw	%ax, %ds
	movb	0x501, %al
	popw	%ds
	movw	$2458, %bx
	testb	$0x80, %al
	jz	4f
	movw	$1997, %bx
4:	cli
	movb	$0x34, %al
	outb	%al, $0x77
	movb	%bl, %al
	outb	%al, $0x71
	movb	%bh, %al
	outb	%al, $0x71
	inb	$0x02, %al		// IRQ 0 unmasked
	andb	$0xfe, %al
	outb	%al, $0x02
	sti
	movw	$0x3100, %ax		// stay resident, in paragraphs of 16 bytes
	movw	$((resident_end - _start + 0x100 + 15) / 16), %dx
	int	$0x21

read_count:
	call	find_resident
	jc	no_counter
	movl	%es:count, %eax
	// The digits from the last, down from the end of the line.
	movw	$line_end - 2, %di
	movl	$10, %ebx
5:	xorl	%edx, %edx
	divl	%ebx
	addb	$'0', %dl
	decw	%di
	movb	%dl, (%di)
	testl	%eax, %eax
	jnz	5b
	movw	%di, %dx
	movw	$line_end, %cx
	subw	%di, %cx
	movw	$0x4000, %ax
	movw	$1, %bx
	int	$0x21
	jmp	done

no_counter:
	movw	$missing, %dx
	movw	$missing_end - missing, %cx
	movw	$0x4000, %ax
	movw	$2, %bx
	int	$0x21
	movw	$0x4c01, %ax
	int	$0x21

done:	movw	$0x4c00, %ax
	int	$0x21

missing:	.ascii	"ticks: no counter (TICKS START first)\r\n"
missing_end:
digits:		.ascii	"0000000000\r\n"
line_end:

	.section .note.GNU-stack, "", @progbits
