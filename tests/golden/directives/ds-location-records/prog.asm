        DB      1
        DS      10
        DB      2
        DS      -2
        DB      3
