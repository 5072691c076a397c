	DB	X
