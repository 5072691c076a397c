	DB	V
