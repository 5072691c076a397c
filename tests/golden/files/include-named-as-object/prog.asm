        DB      1
        INCLUDE defs.asm
        DB      2
