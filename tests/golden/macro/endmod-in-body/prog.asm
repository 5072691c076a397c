        MODULE ONE
; ENDMOD ends the pass at once, in the middle of the expansion
STOP    MACRO
        DB 1
        ENDMOD
        DB 2
        ENDM
        STOP
        DB 3
        END
