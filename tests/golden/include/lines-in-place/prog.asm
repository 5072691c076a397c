; constants come from defs.asm
        INCLUDE defs.asm ; constants
        MVI     A,VAL
        HLT
