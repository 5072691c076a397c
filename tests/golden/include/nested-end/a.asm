	DB	1
	INCLUDE	b.asm
	DB	3
