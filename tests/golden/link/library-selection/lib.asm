; PUTCH comes first, so that only a second search of the library takes it.
        MODULE  PUTCH
        PUBLIC  PUTCH
PUTCH:  OUT     1
        RET
        ENDMOD
        MODULE  UNUSED
        PUBLIC  NEVER
NEVER:  HLT
        ENDMOD
        MODULE  PUTS
        PUBLIC  PUTS
        EXTRN   PUTCH
PUTS:   MOV     A,M
        CALL    PUTCH
        RET
        ENDMOD
