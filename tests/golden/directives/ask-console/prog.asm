ANS     ASK     Enter 1 or 2
LET     ASK     Letter
        DB      ANS,LET
