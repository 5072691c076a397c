; macros.asm - the macro library of the board example.

; PUTS MSG: prints the string at MSG, which ends with a zero byte.
PUTS	MACRO	MSG
	LXI	H,MSG
	CALL	PUTSTR
	ENDM

; OUTCH: writes A to the serial data port of the board.
OUTCH	MACRO
	OUT	TXDATA
	ENDM
