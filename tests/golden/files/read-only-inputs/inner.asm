        NOP
        INCLUDE other.asm
        INR     A
