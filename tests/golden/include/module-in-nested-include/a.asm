	INCLUDE	b.asm
