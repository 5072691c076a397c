        DB      1
START:  DB      2
        END     START
        DB      3
        FOO
