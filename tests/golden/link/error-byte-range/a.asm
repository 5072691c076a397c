        EXTRN   BIG
        MVI     A,BIG
        END
