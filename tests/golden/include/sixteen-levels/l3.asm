	DB	3
	INCLUDE	l4.asm
