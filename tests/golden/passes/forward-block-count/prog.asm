        BLKB    N,1
        DATA
        DB      9
        CODE
N       EQU     5
