        DB      1
        ENDMOD
        DB      2
