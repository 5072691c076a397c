	INCLUDE	defs.asm
	INCLUDE	only.asm
	INCLUDE	deep.asm
	INCLUDE	last.asm
	DB	A,B,C,D
