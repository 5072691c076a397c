; macros.asm - the macros of demo.asm.
; Build option: when ECHOCOUNT is defined, COUNTCH counts in memory.

TEXTNO	SET	0		; texts made by MSGTEXT so far

; MSGTEXT text: the text, a new line and a zero byte, under the
; label MSG1 for the first text, MSG2 for the second and so on.
MSGTEXT	MACRO	TEXT
TEXTNO	SET	TEXTNO+1
MSG|<TEXTNO>:	DB	TEXT,CR,LF,0
	ENDM

; SAVE r / RESTORE r: push or pop the pair of register r; the pair
; of A is PSW.
SAVE	MACRO	R
	IFSAME	R,A
	PUSH	PSW
	MACEXIT
	ENDIF
	PUSH	R
	ENDM
RESTORE	MACRO	R
	IFSAME	R,A
	POP	PSW
	MACEXIT
	ENDIF
	POP	R
	ENDM

; PRINTS text[,r]: prints the text at the label text; the pair of
; register r, when given, is kept.
PRINTS	MACRO	TEXT,R
	IFMA	2
	SAVE	R
	ENDIF
	LXI	H,TEXT
	CALL	PRINT
	IFMA	2
	RESTORE	R
	ENDIF
	ENDM

; WAITRX port[,mask]: waits until a bit of mask (RXRDY when it is
; left out) is set in the status read from port.
WAITRX	MACRO	PORT,MASK
W#:	IN	PORT
	IFNMA	2
	ANI	RXRDY
	ELSE
	ANI	MASK
	ENDIF
	JZ	W#
	ENDM

; COUNTCH addr: one more at addr, with the build option only.
COUNTCH	MACRO	ADDR
	IFDEF	ECHOCOUNT
	LXI	H,ADDR
	INR	M
	ENDIF
	ENDM
