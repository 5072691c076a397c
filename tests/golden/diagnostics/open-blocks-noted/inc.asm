	ifndef	X
	NOP
