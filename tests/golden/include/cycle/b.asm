	DB	2
	INCLUDE	a.asm
