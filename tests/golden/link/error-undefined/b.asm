        PUBLIC  THERE
        EXTRN   MISSING
THERE:  JMP     MISSING
        END
