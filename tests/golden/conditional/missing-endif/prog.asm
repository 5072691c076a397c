        IF      1
        DB      1
        IF      0
        DB      2
        ENDIF
        DB      3
