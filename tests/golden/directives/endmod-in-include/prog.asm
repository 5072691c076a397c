        MODULE  M1
        DB      1
        INCLUDE inc.asm
        DB      2
        ENDMOD
