        IF      X
        DB      1,2,3
        ENDIF
        DATA
        DB      9
        CODE
X       EQU     0
