; END asks the source to end at its next read: the body goes on to its ENDM first
STOP    MACRO
        DB 1
        END
        DB 2
        ENDM
        STOP
        DB 3
        END
