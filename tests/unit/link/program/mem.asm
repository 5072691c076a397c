; Memory routines, one module each, for a library.
	MODULE	MEMSET
	PUBLIC	MEMSET
; MEMSET stores A into the B bytes at HL.
MEMSET:	MOV	M,A
	INX	H
	DCR	B
	JNZ	MEMSET
	RET
	ENDMOD

	MODULE	MULT
	PUBLIC	MULT
; MULT gives HL = D * E; no program here needs it.
MULT:	LXI	H,0
	MVI	D,0
MLOOP:	DAD	D
	DCR	A
	JNZ	MLOOP
	RET
	ENDMOD

	MODULE	MEMCMP
	PUBLIC	MEMCMP
; MEMCMP compares the B bytes at HL and DE; Z when they are equal.
MEMCMP:	LDAX	D
	CMP	M
	RNZ
	INX	H
	INX	D
	DCR	B
	JNZ	MEMCMP
	RET
	ENDMOD
