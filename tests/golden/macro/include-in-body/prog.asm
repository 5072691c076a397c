SMALL   MACRO
        DB 0AH
        ENDM
; the included lines follow once the expansion has ended
LOAD    MACRO
        DB 1
        INCLUDE part.asm
        DB 2
        ENDM
        LOAD
        DB 4
        END
