	DB	1
	INCLUDE	l2.asm
