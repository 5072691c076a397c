	TITLE	Monitor ; rev B
	SUBTTL	Chapter 1
	TOP	2
	MESSG	Assembling chapter 2
	ASCLIST	OFF
	DB	1,2,3,4,5,6,7
	NOP
	PAGE
	COMMENT	!
some text
end ! here
	LLCHAR	?
?L:	NOP
	SPACES	OFF
	DB	1+1
