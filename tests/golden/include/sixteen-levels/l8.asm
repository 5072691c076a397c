	DB	8
	INCLUDE	l9.asm
