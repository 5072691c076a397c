A       SECTION
        DB      1
B       SECTION
        DB      2
        ENDS
        DB      3
        ENDS
        DB      4
        ENDS
        DB      5
        ENDS
        DB      6
