/* Added to the linker's own script for the 32-bit Tilvaro.exe: the unwind
   tables that the start-up code and the C libraries bring along are
   dropped. The program throws no exception and links no unwinder, and
   without crtbegin.o nothing registers the tables. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame) *(.eh_frame.*) }
  /* One data section: the C runtime's tables of start-up, thread and exit
     routines (56 bytes) and its thread-local markers (8 bytes, no
     thread-local data), which would each take a 512-byte block of the
     file in a section of their own, then the data. Nothing finds them by
     their section: the runtime knows the tables by its own markers
     (__xc_a ... __xt_z), and Windows finds the markers through the TLS
     directory. In this order the 32-byte aligned data of the program
     needs no filling after the start-up code's 4 bytes. The linker's own
     .data, .CRT and .tls stay empty. */
  .data BLOCK(__section_alignment__) :
  {
    KEEP (*(SORT(.CRT$XC*)))
    KEEP (*(SORT(.CRT$XI*)))
    KEEP (*(SORT(.CRT$XL*)))
    KEEP (*(SORT(.CRT$XP*)))
    KEEP (*(SORT(.CRT$XT*)))
    KEEP (*(SORT(.CRT$XD*)))
    KEEP (*(.tls$AAA))
    KEEP (*(.tls))
    KEEP (*(.tls$))
    KEEP (*(SORT(.tls$*)))
    KEEP (*(.tls$ZZZ))
    *(.data)
    *(.data2)
    *(SORT(.data$*))
    KEEP (*(.jcr))
  }
}
INSERT AFTER .text;
