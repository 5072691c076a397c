        MODULE  M1
        DB      1
        MODULE  M2
        DB      2
        ENDMOD
