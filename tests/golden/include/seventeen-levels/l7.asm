	DB	7
	INCLUDE	l8.asm
