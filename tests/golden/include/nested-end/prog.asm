	INCLUDE	a.asm
	DB	4
