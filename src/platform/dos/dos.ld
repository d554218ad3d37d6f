/* CGDOTS.COM and CGSTUB.COM: one 64 KiB segment, loaded at offset 100h after
   the program segment prefix; code, data and stack share it. */
ENTRY(_start)
SECTIONS
{
  . = 0x100;
  .text : { *(.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    __bss_end = .;
  }
  /* Storage that the start-up does not clear: what is there is read only
     after the program wrote it. */
  .uncleared (NOLOAD) : { *(.uncleared) }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
