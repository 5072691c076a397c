        DB      256
        DW      1,,2
