; An absolute start address stays where it was written when its section moves.
	ASEG
	ORG	200H
START:	NOP
	END	START
