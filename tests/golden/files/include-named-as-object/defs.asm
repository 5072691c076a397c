        DB      3
