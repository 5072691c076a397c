	NOP
	EXIT	"stop here"
	NOP
	NOP
