// CGSTUB.COM: a stand-in for the PC-98 BIOS's character generator, for
// testing CGDOTS.COM on a PC emulator. It stays resident and answers
// interrupt 18h, function 14h, from a subset of the font image: the 8x8 and
// 8x16 one-byte patterns and the 16x16 cells of JIS rows 21h-28h; every other
// code gets an all-clear 16x16 pattern. Other functions go to the handler
// that was there before.
//
// Run as "CGSTUB R", it records instead: every pattern it gives is 16x16,
// its dot-row bytes the registers of the call (AH, AL, DH, DL, BH, BL, CH,
// CL), then the caller's DS and SS, high byte first, then zeros.
//
// FONT_IMAGE_PATH names the font image, as a string.
	.code16
	.section .start, "ax"
	.globl _start
_start:
	jmp	install

old_handler:	.word 0, 0
recording:	.byte 0
saved:		.word 0, 0, 0, 0, 0, 0	// AX, DX, BX, CX, DS, SS

handler:
	cmpb	$0x14, %ah
	je	1f
	ljmp	*%cs:old_handler
1:	movw	%ax, %cs:saved
	movw	%dx, %cs:saved + 2
	movw	%bx, %cs:saved + 4
	movw	%cx, %cs:saved + 6
	movw	%ds, %cs:saved + 8
	movw	%ss, %cs:saved + 10
	pushw	%ax
	pushw	%bx
	pushw	%cx
	pushw	%dx
	pushw	%si
	pushw	%di
	pushw	%ds
	pushw	%es
	movw	%bx, %es
	movw	%cx, %di		// ES:DI: the record
	pushw	%cs
	popw	%ds
	cld
	cmpb	$0, recording
	jne	record_registers
	testb	%dh, %dh
	jz	narrow_8x8
	cmpb	$0x80, %dh
	je	narrow_8x16
	cmpb	$0x21, %dh
	jb	blank
	cmpb	$0x28, %dh
	ja	blank
	cmpb	$0x21, %dl
	jb	blank
	cmpb	$0x7e, %dl
	ja	blank
	// The cell of row DH, column DL: 1800h + (DH - 21h) * C00h + (DL - 20h) * 32.
	movb	%dl, %bl
	movb	%dh, %al
	subb	$0x21, %al
	movb	$0x0c, %cl
	mulb	%cl
	movb	%al, %ah
	xorb	%al, %al
	movw	%ax, %si
	xorb	%bh, %bh
	subb	$0x20, %bl
	shlw	$5, %bx
	addw	%bx, %si
	addw	$font + 0x1800, %si
	movb	$2, %al
	stosb
	stosb
	// A cell holds its left half, then its right half: the record wants
	// each dot row's two bytes together.
	movw	$16, %cx
2:	movb	(%si), %al
	stosb
	movb	16(%si), %al
	stosb
	incw	%si
	loop	2b
	jmp	done

narrow_8x8:
	movb	$1, %al
	stosb
	stosb
	movzbw	%dl, %si
	shlw	$3, %si
	addw	$font, %si
	movw	$8, %cx
	rep movsb
	jmp	done

narrow_8x16:
	movb	$2, %al
	stosb
	movb	$1, %al
	stosb
	movzbw	%dl, %si
	shlw	$4, %si
	addw	$font + 0x800, %si
	movw	$16, %cx
	rep movsb
	jmp	done

record_registers:
	movb	$2, %al
	stosb
	stosb
	movw	$saved, %si
	movw	$6, %cx
3:	lodsw				// each register high byte first
	xchgb	%al, %ah
	stosw
	loop	3b
	xorb	%al, %al
	movw	$20, %cx
	rep stosb
	jmp	done

blank:
	movb	$2, %al
	stosb
	stosb
	xorb	%al, %al
	movw	$32, %cx
	rep stosb

done:	popw	%es
	popw	%ds
	popw	%di
	popw	%si
	popw	%dx
	popw	%cx
	popw	%bx
	popw	%ax
	iret

font:
	.incbin FONT_IMAGE_PATH, 0, 0x7800
resident_end:

install:
	movzbw	0x80, %cx		// the command tail: "R" asks for recording
	movw	$0x81, %si
4:	jcxz	5f
	lodsb
	orb	$0x20, %al
	cmpb	$'r', %al
	jne	6f
	movb	$1, recording
6:	decw	%cx
	jmp	4b
5:	movw	$0x3518, %ax		// the handler there now
	int	$0x21
	movw	%bx, old_handler
	movw	%es, old_handler + 2
	movw	$0x2518, %ax
	movw	$handler, %dx
	int	$0x21
	movw	$0x3100, %ax		// stay resident, up to the end of the font
	movw	$((resident_end - _start + 0x100 + 15) / 16), %dx
	int	$0x21

	.section .note.GNU-stack, "", @progbits
