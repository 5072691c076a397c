        DW      1234H
        FDB     1234H
        LONG    12345678H
        FLOAT   1.0,-2.5
        DOUBLE  1.0
        DW
