        DB      1
        INCLUDE inc.asm
        DB      2
