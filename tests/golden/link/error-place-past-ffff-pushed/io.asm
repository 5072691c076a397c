        DS      5
        DATA
        DB      1,2,3
        END
