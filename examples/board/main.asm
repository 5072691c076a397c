; main.asm - the board example's main module: prints a greeting through the
; serial port of the board chosen with --define BOARD=1 or BOARD=2.

	INCLUDE	macros.asm

	EXTRN	PUTSTR
	PUBLIC	START

STACK	EQU	2000H

START:	LXI	SP,STACK
	PUTS	HELLO
	HLT

HELLO:	DB	'HI',0
	END	START
