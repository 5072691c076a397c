        DB      1
        ELSE
        DB      2
        ENDIF
        DB      3
