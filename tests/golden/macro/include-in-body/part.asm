        DB 3
        SMALL
        DB 5
