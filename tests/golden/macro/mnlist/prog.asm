TWICE   MACRO V
        DB V
        DB V
        ENDM
        TWICE 1
        MNLIST
        TWICE 2
        MACLIST ON
        TWICE 3
        MACLIST OFF
        TWICE 4
        MLIST
        TWICE 5
        MNLIST
; an error line is listed all the same
        TWICE X
        END
