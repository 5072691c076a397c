	DB	1
	INCLUDE	b.asm
