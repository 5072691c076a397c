        RADIX   16
        DB      10
        RADIX   10
        DB      10
        RADIX   7
        DB      10
