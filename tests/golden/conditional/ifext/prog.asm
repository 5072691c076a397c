        EXTRN   E
L:      NOP
        IFEXT   5
        DB      1
        ENDIF
        IFEXT   L
        DB      2
        ENDIF
        IFEXT   E
        DB      3
        ENDIF
        IFREL   L
        DB      4
        ENDIF
        IFABS   L
        DB      5
        ENDIF
        LXI     H,E
