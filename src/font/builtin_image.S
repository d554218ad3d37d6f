// The font image, built into the program read-only. CGDOTS_FONT_IMAGE_PATH
// names the file, as a string.
	.section .rodata
	.global cgdots_font_image
	.type cgdots_font_image, @object
	.balign 64
cgdots_font_image:
	.incbin CGDOTS_FONT_IMAGE_PATH
	.size cgdots_font_image, . - cgdots_font_image
	.section .note.GNU-stack, "", @progbits
