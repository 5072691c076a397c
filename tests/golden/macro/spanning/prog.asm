        INCLUDE part.asm
        DB 2
        ENDM
        PARTS
; a block opened in a body stays open after its ENDM
OPENIF  MACRO V
        IF V
        ENDM
        OPENIF 1
        DB 3
        ENDIF
        DB 5
        END
