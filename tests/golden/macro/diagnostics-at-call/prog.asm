SHOW    MACRO X
        DB X
        INCLUDE part.asm
        DB X
        ENDM
INNER   MACRO
        DB NOPE2
        ENDM
OUTER   MACRO
        INNER
        ENDM
        NOP
        SHOW UNDEF1
        OUTER
        DB BAD3
        END
