	DB	6
	INCLUDE	l7.asm
