        INCLUDE inner.asm
        INCLUDE nosuch.asm
        HLT
