	INCLUDE	a.asm
	INCLUDE	prog.asm
	DB	3
