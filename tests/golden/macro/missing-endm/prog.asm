        DB 1
OPEN    MACRO
        DB 2
        NOP
