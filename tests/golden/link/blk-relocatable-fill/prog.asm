; every copy of a relocatable fill is moved by the linker, as DB, DW and LONG are
L1:     BLKW    2,L1
        DW      L1
        BLKB    2,.HIGH.L1
        DB      .HIGH.L1
        BLKL    1,L1+1
        LONG    L1+1
