        IF      1
        DB      1
        ELSE
        DB      2
        ENDIF
        IF      0
        DB      3
        ELSE
        DB      4
        ENDIF
        IF      0
        IF      1
        DB      5
        ELSE
        DB      6
        ENDIF
        ENDIF
        IF      0
        DB      7
        ELSE
        DB      8
        ELSE
        DB      9
        ENDIF
        NOP
