	INCLUDE	a.asm
	INCLUDE	b.asm
	DB	A1,B1
