        DB      1
        DATA
        DB      2,3
        CODE
        DB      4
        DATA
        DB      5
