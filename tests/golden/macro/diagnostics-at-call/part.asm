        DB 1
        OUTER
        DB NOPE
