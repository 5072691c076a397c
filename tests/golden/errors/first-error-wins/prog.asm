        DB      300,1)
        HLT
