        MODULE  BAD
        FOO
        ENDMOD
        DB      1
