 NOP
 FOO
 INCLUDE defs.asm
 HLT
