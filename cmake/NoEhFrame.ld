/* Added to the linker's own script for the 32-bit Tilvaro.exe: the unwind
   tables that the start-up code and the C libraries bring along are
   dropped. The program throws no exception and links no unwinder, and
   without crtbegin.o nothing registers the tables. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame) *(.eh_frame.*) }
}
INSERT AFTER .text;
