// The table of what each cell of the machine holds, built into the program
// read-only and ended by a NUL. CGDOTS_CELL_TABLE_PATH names the file, as a
// string.
	.section .rodata
	.global cgfont_cell_table
	.type cgfont_cell_table, @object
cgfont_cell_table:
	.incbin CGDOTS_CELL_TABLE_PATH
	.byte 0
	.size cgfont_cell_table, . - cgfont_cell_table
	.section .note.GNU-stack, "", @progbits
