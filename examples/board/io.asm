; io.asm - the board example's serial output. The data port depends on the
; board: make BOARD=2 builds for the second one.

	INCLUDE	macros.asm

	PUBLIC	PUTSTR

	IFNDEF	BOARD
BOARD	EQU	1
	ENDIF
	IF	BOARD-1
TXDATA	EQU	21H		; board 2
	ELSE
TXDATA	EQU	11H		; board 1
	ENDIF

; PUTSTR: prints the string at HL, up to its zero byte.
PUTSTR:	MOV	A,M
	ORA	A
	RZ
	OUTCH
	INX	H
	JMP	PUTSTR
	END
