        NOP
        END
        INR     A
