        BLKB    600
        DB      0FFH
