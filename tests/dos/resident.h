// For the resident test programs: points an interrupt at the program's
// handler, keeps the handler that was there in old_handler so that the
// program can pass it the calls it does not answer, and ends the program
// with everything from its start up to `end` left in memory.
.macro stay_resident vector, end
	movw	$(0x3500 + \vector), %ax	// the handler there now
	int	$0x21
	movw	%bx, old_handler
	movw	%es, old_handler + 2
	movw	$(0x2500 + \vector), %ax
	movw	$handler, %dx
	int	$0x21
	movw	$0x3100, %ax		// stay resident, in paragraphs of 16 bytes
	movw	$((\end - _start + 0x100 + 15) / 16), %dx
	int	$0x21
.endm
