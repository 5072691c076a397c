; the first ENDM ends OUTER; the call defines INNER up to the body's ENDM
OUTER   MACRO
INNER   MACRO
        NOP
        ENDM
        DB 1
        ENDM
        OUTER
        DB 2
        END
