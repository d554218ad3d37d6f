// fonts/README.md, whose last section holds the notices of the fonts the
// built-in image is made from, built into the program read-only and ended
// by a NUL. CGDOTS_FONT_README_PATH names the file, as a string.
	.section .rodata
	.global cgfont_font_readme
	.type cgfont_font_readme, @object
cgfont_font_readme:
	.incbin CGDOTS_FONT_README_PATH
	.byte 0
	.size cgfont_font_readme, . - cgfont_font_readme
	.section .note.GNU-stack, "", @progbits
