	NOP
	INCLUDE	a.asm
