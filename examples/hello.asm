; hello.asm - a whole program in one module: prints a greeting on a
; serial port and stops.  Assemble it, link it, and load hello.hex.

TXDATA	EQU	11H		; serial port transmit data

	ORG	100H
START:	LXI	H,TEXT
NEXT:	MOV	A,M
	ORA	A
	JZ	DONE
	OUT	TXDATA
	INX	H
	JMP	NEXT
DONE:	HLT

TEXT:	DB	'Hello, 8085',0DH,0AH,0

	END	START
