        EXTRN   P, Q
        EXTRN   R
        LXI     H,Q+2
        DW      R
        DB      P
