; Main program: uses PRINT, BUFFER and SMALL of io, gives START and COUNT to it.
        EXTRN   PRINT,BUFFER,SMALL
        PUBLIC  START,COUNT
        OPTIONS A,x
        COMREC  "built for the map"
START:  LXI     H,BUFFER+2
        CALL    PRINT
        MVI     A,.LOW. TABLE
        MVI     B,.HIGH. TABLE
        LXI     D,.HIGH. TABLE
        MVI     C,.HIGH. (BUFFER+1)
        LXI     B,.HIGH. (BUFFER+1)
        MVI     D,.LOW. BUFFER
        MVI     E,SMALL
        JMP     START
COUNT:  DB      5
        DATA
        DS      0F0H
TABLE:  DB      1
        END     START
