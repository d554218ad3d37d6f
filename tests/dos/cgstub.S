// CGSTUB.COM: a stand-in for the PC-98 BIOS's character generator, for
// testing CGDOTS.COM on a PC emulator. It stays resident and answers
// interrupt 18h, function 14h, from a subset of the font image: the 8x8 and
// 8x16 one-byte patterns and the 16x16 cells of JIS rows 21h-28h; every other
// code gets an all-clear 16x16 pattern. Other functions go to the handler
// that was there before.
//
// Run as "CGSTUB R", it records the calls instead: every pattern it gives
// is 16x16, and its dot-row bytes hold the registers of the call (AH, AL,
// DH, DL, BH, BL, CH, CL), then the caller's DS and SS, each high byte
// first, then zeros.
//
// FONT_IMAGE_PATH names the font image, as a string.
#include "font/character_set.h"
#include "font/font_rom.h"
#include "resident.inc"

// The last JIS row the stand-in has: the image is read up to its end.
#define STUB_LAST_ROW 0x28
#define STUB_FONT_SIZE \
	(FONT_ROM_KANJI_OFFSET + (STUB_LAST_ROW - FONT_ROM_FIRST_ROW + 1) * FONT_ROM_ROW_STRIDE)

	resident_start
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
	cmpb	$FONT_ROM_FIRST_ROW, %dh
	jb	blank
	cmpb	$STUB_LAST_ROW, %dh
	ja	blank
	cmpb	$JIS_FIRST_BYTE, %dl
	jb	blank
	cmpb	$JIS_LAST_BYTE, %dl
	ja	blank
	// The cell of row DH, column DL.
	movzbw	%dl, %bx
	movzbw	%dh, %ax
	subw	$FONT_ROM_FIRST_ROW, %ax
	movw	$FONT_ROM_ROW_STRIDE, %cx
	mulw	%cx			// overwrites DX, which is restored at the end
	movw	%ax, %si
	subw	$FONT_ROM_FIRST_COLUMN, %bx
	movw	$FONT_ROM_CELL_SIZE, %ax
	mulw	%bx
	addw	%ax, %si
	addw	$font + FONT_ROM_KANJI_OFFSET, %si
	movb	$2, %al
	stosb
	stosb
	// The image stores a cell's left half, then its right half; the record
	// wants the two bytes of each dot row together.
	movw	$FONT_ROM_CELL_SIZE / 2, %cx
2:	movb	(%si), %al
	stosb
	movb	(FONT_ROM_CELL_SIZE / 2)(%si), %al
	stosb
	incw	%si
	loop	2b
	jmp	done

narrow_8x8:
	movb	$1, %al
	stosb
	stosb
	movzbw	%dl, %si
	shlw	$3, %si			// 8 bytes per pattern
	addw	$font + FONT_ROM_ANK8_OFFSET, %si
	movw	$8, %cx
	rep movsb
	jmp	done

narrow_8x16:
	movb	$2, %al
	stosb
	movb	$1, %al
	stosb
	movzbw	%dl, %si
	shlw	$4, %si			// 16 bytes per pattern
	addw	$font + FONT_ROM_ANK16_OFFSET, %si
	movw	$16, %cx
	rep movsb
	jmp	done

record_registers:
	movb	$2, %al
	stosb
	stosb
	movw	$saved, %si
	movw	$6, %cx
3:	lodsw				// high byte first, as the caller reads it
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
	.incbin FONT_IMAGE_PATH, 0, STUB_FONT_SIZE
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
5:	stay_resident 0x18, resident_end	// up to the end of the font

	.section .note.GNU-stack, "", @progbits
