        IFDEF   X
        DB      1
        ENDIF
        IFNDEF  X
        DB      2
        ENDIF
X       EQU     5
        IFDEF   X
        DB      3
        ENDIF
        IFNDEF  X
        DB      4
        ENDIF
HERE:   DW      HERE
