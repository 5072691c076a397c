        EXTRN   START,COUNT
        PUBLIC  PRINT,BUFFER,SMALL
SMALL   EQU     7FH
PRINT:  LDA     COUNT
        OUT     2
        JMP     START
        DW      START+3
        LONG    BUFFER
        LONG    START
        DATA
        DS      0FEH
BUFFER: DS      4
        END
