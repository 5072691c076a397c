        NOP
        M
        DATA
        DS      4
        CODE
M       MACRO
        DB      1,2,3
        ENDM
