	DB	4
	INCLUDE	l5.asm
