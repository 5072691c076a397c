A       EQU     B+1
B       EQU     5
        DB      A,B
C       SET     1
        DB      C
C       SET     C+1
        DB      C
        EQU     7
