; Negative constants with externals: the borrow reaches the high byte.
        EXTRN   E2000,E0
        MVI     A,.HIGH. (E2000-1)
        MVI     B,.LOW. (E2000-1)
        LXI     H,E2000-1
        MVI     C,E0-1
        LXI     D,.HIGH. (E2000-1)
        DW      E0-2
        LONG    E0-1
        END
