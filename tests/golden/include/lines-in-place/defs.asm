VAL     EQU     42H
        NOP
