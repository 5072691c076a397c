; demo.asm - a small 8085 program for the ma85 assembler.
; It prints a greeting, then reads characters from a serial port,
; turns lower-case letters into capitals through a table, prints
; them and counts them.  PUTCH, which prints the character in A and
; keeps the other registers, is linked in from another module.
; The macros come from macros.asm.

CR	EQU	0DH		; carriage return
LF	EQU	0AH		; line feed
STATUS	EQU	10H		; serial port status
RXDATA	EQU	11H		; serial port receive data
RXRDY	EQU	02H		; status bit: a character has arrived
STKTOP	EQU	2000H		; the stack grows down from here
ECHOCOUNT EQU	1		; build option: count the characters

	INCLUDE	macros.asm

	EXTRN	PUTCH
	PUBLIC	START,PRINT

	ORG	100H
START:	LXI	SP,STKTOP
	PRINTS	MSG1
	PRINTS	MSG2,D
MAIN:	WAITRX	STATUS
	IN	RXDATA
	CALL	UPCASE
	CALL	PUTCH
	COUNTCH	COUNT		; one more character echoed
	JMP	MAIN

; PRINT prints the text at HL up to its zero byte.
PRINT:	MOV	A,M
	ORA	A
	RZ
	CALL	PUTCH
	INX	H
	JMP	PRINT

; UPCASE gives the capital of a lower-case letter in A;
; any other character is returned unchanged.
UPCASE:	CPI	'a'
	RC
	CPI	'z'+1
	RNC
	SUI	'a'
	SAVE	A
	MOV	E,A
	MVI	D,0
	LXI	H,CAPS
	DAD	D
	RESTORE	A
	MOV	A,M
	RET

	DATA
	MSGTEXT	'8085 demo'
	MSGTEXT	'Type away:'
CAPS:	DB	'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
VECTOR:	DW	START,PRINT	; the entry points, for a monitor
COUNT:	DS	1		; characters echoed so far
BUFFER:	DS	16		; room for a line of input

	END	START
