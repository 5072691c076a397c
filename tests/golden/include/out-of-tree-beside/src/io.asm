	INCLUDE	macs.asm
	DB	VAL
