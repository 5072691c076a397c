        MODULE  M1
        DB      1
