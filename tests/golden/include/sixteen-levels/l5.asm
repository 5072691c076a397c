	DB	5
	INCLUDE	l6.asm
