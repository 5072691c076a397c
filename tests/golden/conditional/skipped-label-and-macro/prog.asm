        IF      0
LBL:    NOP
SWAP    MACRO   X,Y
        MOV     X,Y
        ENDM
        FOO     BAR
        ENDIF
        NOP
        JMP     LBL
        SWAP    A,B
