        MODULE  FIRST
        DB      1
        ENDMOD
        MODULE  SECOND
        DB      2,3
        ENDMOD
        DB      4
