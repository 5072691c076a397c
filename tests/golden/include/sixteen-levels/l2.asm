	DB	2
	INCLUDE	l3.asm
