; the ENDM line is skipped: the end of the body is reached
OPEN    MACRO
        IF 0
        ENDM
        OPEN
        DB 1
        END
