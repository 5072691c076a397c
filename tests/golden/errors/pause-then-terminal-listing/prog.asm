        NOP
        FOO
        HLT
