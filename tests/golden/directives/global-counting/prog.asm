A:      DB      1
B:      DB      2
        GLOBAL  A
        GLOBAL  A,B
        GLOBAL  Z
